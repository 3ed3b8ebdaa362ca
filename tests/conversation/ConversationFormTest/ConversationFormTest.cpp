// The conversation screen on a fresh phone: the stored conversation listed oldest first with its
// status lines, pages of fifty under a load-earlier row, read marking, a typed text handed to the
// engine and shown as sending, and the list rebuilt when the engine reports a new message.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormId.h"
#include "common/FormManager.h"
#include "common/FormMgrImpl.h"
#include "common/TolvoConfiguration.h"
#include "common/TolvoForm.h"
#include "conversation/ConversationForm.h"
#include "conversation/ConversationManager.h"
#include "network/MessageReceivedStreamBody.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/MessageBoxes.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/Clipboard.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/ListView.h"

using Osp::Base::String;
using Osp::Base::Collection::ArrayList;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

// Store files the messages under this number and Open passes the same one to the form.
constexpr const char* PEER = "34600999001";
constexpr const char* LIST = "IDC_LISTVIEW";

// Supplies only the start and stop callbacks; the tests themselves choose the screens through
// FormManager.
class BareApp : public Osp::App::Application {
public:
    static Osp::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Osp::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override { return true; }
};

struct Stored {
    MessageObject::MessageType type;
    MessageObject::MessageStatus status;
    std::string text;
};

// The lines of one built row in the screen's snapshot ("" when it is not built).
std::string RowBlock(const std::string& snapshot, int index)
{
    // The blank after the number keeps row 1 from matching row 10.
    const std::string head = "    row " + std::to_string(index) + " ";
    size_t start = snapshot.find(head);
    if (start == std::string::npos) {
        return "";
    }
    // A block ends at the next row or at the next panel, whichever comes first. With neither, it
    // runs to the end of the snapshot.
    size_t end = snapshot.find("\n    row ", start + 1);
    const size_t panel = snapshot.find("\n  Panel", start + 1);
    if (end == std::string::npos || (panel != std::string::npos && panel < end)) {
        end = panel;
    }
    return snapshot.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Each test gets its own simulated device and rebuilds the singletons on it. The usual order is
// Store, then Open, then checks on the list through Row and on the database through StoredStatus.
class ConversationFormTest : public ::testing::Test {
protected:
    ConversationFormTest()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        pal::test::ui::MessageBoxes::Clear();
        // Only the conversation screen is the real form. Other known screens, such as home, become
        // plain forms built from their table entry, so navigation and the back key work without
        // their own logic. An unknown id gives null.
        FormMgrImpl::SetScreenFactory([](long id) -> TolvoForm* {
            if (id == FORM_CONVERSATION) {
                return new ConversationForm();
            }
            const FormInfo* info = GetFormInfo(id);
            return info != nullptr ? new TolvoForm(String(info->resourceName), info->keepAlive, info->keepHistory)
                                   : nullptr;
        });
    }

    // The application ends first, while the managers its forms use still exist. The singletons go
    // next, since they would otherwise carry messages and settings into the following test, and
    // the device they work on goes last.
    ~ConversationFormTest() override
    {
        AppHarness::End();
        FormMgrImpl::SetScreenFactory(nullptr);
        ConversationManager::DestroyInstance();
        DataManager::DestroyInstance();
        TolvoConfiguration::DestroyInstance();
        DebugLog::DestroyInstance();
        m_device.reset();
    }

    // Messages stored oldest first, a minute apart, by a running client (whose engine started
    // before, so messages in flight stay in flight).
    void Store(const std::vector<Stored>& messages)
    {
        (void)ConversationManager::GetInstance();
        Osp::Base::DateTime date;
        // A fixed start date keeps the order and the grouping of messages independent of the day
        // the test runs. A failed ASSERT here leaves only Store, not the calling test.
        ASSERT_EQ(E_SUCCESS, date.SetValue(2024, 3, 1, 9, 0, 0));
        int sequence = 1;
        for (const Stored& s : messages) {
            MessageObject m;
            m.SetMessageType(s.type);
            m.SetMessageStatus(s.status);
            m.SetMessageText(String(s.text.c_str()));
            m.SetMessageDate(date);
            // Sequence numbers rise from 1 along with the dates, so both orderings agree.
            m.SetMessageSequence(sequence++);
            ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertMessage(m, String(PEER)));
            (void)date.AddMinutes(1);
        }
    }

    void StoreTexts(int count)
    {
        std::vector<Stored> messages;
        for (int i = 1; i <= count; ++i) {
            messages.push_back({MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ,
                                "message " + std::to_string(i)});
        }
        Store(messages);
    }

    // Launches the application and opens the conversation with the peer from the home screen.
    void Open()
    {
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_HOME, nullptr));
        // The form reads its arguments by position: a 64-bit number, the name, then the phone
        // number. The list is handed over with GoTo and not deleted here.
        auto* args = new ArrayList();
        (void)args->Construct();
        (void)args->Add(new Osp::Base::LongLong(42));
        (void)args->Add(new String(L"Ann"));
        (void)args->Add(new String(PEER));
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_CONVERSATION, args));
        ASSERT_EQ(FORM_CONVERSATION, FormManager::GetInstance()->GetCurrentFormType());
    }

    static Osp::Ui::Controls::ListView& List()
    {
        auto* list = dynamic_cast<Osp::Ui::Controls::ListView*>(Ui::Find(LIST));
        EXPECT_NE(nullptr, list);
        return *list;
    }

    // Counts rows, not messages: time separators and the load-earlier row are included.
    static int RowCount() { return List().GetItemCount(); }

    // The snapshot of the screen with row index shown (scrolled into view).
    static std::string ShowRow(int index)
    {
        (void)List().ScrollToItem(index);
        // The snapshot describes only rows that are built, which is why the list scrolls first.
        return Ui::Snapshot();
    }

    // Scrolls the list as a side effect, so checks of the scroll position must not come after it
    // unless that is intended.
    static std::string Row(int index) { return RowBlock(ShowRow(index), index); }

    // Looks in the database rather than on the screen, so it shows whether a change was saved. If
    // several messages have the same text, the last one listed decides.
    static int StoredStatus(const std::string& text)
    {
        MessageObject::List rows;
        EXPECT_EQ(E_SUCCESS, DataManager::GetInstance()->GetConversationWith(String(PEER), rows));
        // Stays -1 when no message has the text, which the delete test uses as proof of removal.
        int status = -1;
        for (MessageObject* m : rows) {
            if (m->GetMessageText().ToStdString() == text) {
                status = m->GetMessageStatus();
            }
            // The list holds plain pointers and the caller owns the messages, so each is freed
            // once it has been compared.
            delete m;
        }
        return status;
    }

    std::unique_ptr<pal::test::TestDevice> m_device;
};

// One message per type and status pair, all in one conversation, so that each row can be compared
// with the table entry of the same index.
TEST_F(ConversationFormTest, RowsListTheConversationOldestFirstWithTheirStatusLines)
{
    struct Case {
        MessageObject::MessageType type;
        MessageObject::MessageStatus status;
        const char* statusText;  // "" for no status row
        bool resend;
    };
    using M = MessageObject;
    // A message waiting for a resend reads "Sending" like one in flight. Both failed statuses read
    // "Not sent", but only MESSAGE_STATUS_NOT_SENT offers the resend element. Incoming texts and
    // the undefined status have no status line.
    const std::vector<Case> cases = {
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_SENDING, "Sending", false},
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_WAITING_RESEND, "Sending", false},
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_SENT, "Sent", false},
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_DELIVERED, "Delivered", false},
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_NOT_SENT, "Not sent", true},
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_NOT_SENT_NOT_USER, "Not sent", false},
        {M::MESSAGE_TYPE_INCOMING_TEXT, M::MESSAGE_STATUS_READ, "", false},
        {M::MESSAGE_TYPE_OUTGOING_TEXT, M::MESSAGE_STATUS_UNDEFINED, "", false},
    };
    std::vector<Stored> stored;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The index in the text ties each row to its case, so a wrong order fails the check even
        // where neighbouring statuses look alike.
        stored.push_back({cases[i].type, cases[i].status, "text " + std::to_string(i)});
    }
    Store(stored);
    Open();
    // Direct inserts add no time separators, and eight messages stay below a page, so rows and
    // cases match one to one.
    ASSERT_EQ(static_cast<int>(cases.size()), RowCount());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const std::string row = Row(static_cast<int>(i));
        EXPECT_NE(std::string::npos, row.find("rich=\"text " + std::to_string(i) + "\"")) << row;
        // Element 3 is the status line. Its absence is checked as strictly as its text, so an
        // empty status line would fail too.
        const bool hasStatus = row.find("element 3 ") != std::string::npos;
        EXPECT_EQ(std::string(cases[i].statusText).empty(), !hasStatus) << row;
        if (hasStatus) {
            EXPECT_NE(std::string::npos, row.find(std::string("rich=\"") + cases[i].statusText + "\"")) << row;
        }
        // Element 252 is the resend control.
        EXPECT_EQ(cases[i].resend, row.find("element 252 ") != std::string::npos) << row;
        // Outgoing bubbles sit on the right, incoming ones on the left.
        EXPECT_EQ(cases[i].type == M::MESSAGE_TYPE_INCOMING_TEXT, row.find("element 0 (17,") != std::string::npos) << row;
    }
}

TEST_F(ConversationFormTest, LongTextsWrapIntoTallerBubbles)
{
    Store({{MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, "short"},
           {MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ,
            "a much longer message that cannot possibly fit on one line of the bubble, so it wraps"},
           {MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, "two\nlines"}});
    Open();
    // Text box heights: 23 pixels per line; a one-word line is at least 52 wide and its balloon at
    // least 150 x 45.
    EXPECT_NE(std::string::npos, Row(0).find("element 0 (17,0,150,45)")) << Row(0);
    // Two lines of 23 pixels make the height of 46. The line break in the text counts even though
    // both words would fit on one line.
    EXPECT_NE(std::string::npos, Row(2).find("element 2 (29,8,65,46)")) << Row(2);
    const std::string wrapped = Row(1);
    // Where the long text breaks decides its exact size, so only the position is matched and the
    // width and height are parsed out for range checks.
    const size_t at = wrapped.find("element 2 (29,8,");
    ASSERT_NE(std::string::npos, at) << wrapped;
    int width = 0;
    int height = 0;
    ASSERT_EQ(2, std::sscanf(wrapped.c_str() + at, "element 2 (29,8,%d,%d)", &width, &height)) << wrapped;
    // 0.65 of a 480 pixel row is 312.
    EXPECT_LE(width, 312);  // 0.65 of the row width
    EXPECT_GE(height, 3 * 23);
    // The height must be a whole number of lines, such as 69 or 92, so no line is cut off.
    EXPECT_EQ(0, height % 23);
}

struct PagingCase {
    const char* name;
    int texts;
    int separatorEvery;  // a separator before every nth text (0: none)
    // Counts everything in the list: texts, separators and the load-earlier row.
    int expectedRows;
    bool loadEarlierRow;
    const char* firstText;  // text of the first message row
};

class ConversationPaging : public ConversationFormTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ConversationPaging, ShowsTheNewestPageUnderALoadEarlierRow)
{
    const PagingCase& c = GetParam();
    std::vector<Stored> messages;
    for (int i = 1; i <= c.texts; ++i) {
        // With 10, separators go before texts 1, 11, 21 and so on, giving six for 60 texts.
        if (c.separatorEvery > 0 && (i - 1) % c.separatorEvery == 0) {
            messages.push_back({MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, MessageObject::MESSAGE_STATUS_UNDEFINED,
                                "group " + std::to_string(i)});
        }
        messages.push_back({MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ,
                            "message " + std::to_string(i)});
    }
    Store(messages);
    Open();
    EXPECT_EQ(c.expectedRows, RowCount());
    const std::string top = Row(0);
    // Element 103 marks the load-earlier row, which may appear only when older messages remain.
    EXPECT_EQ(c.loadEarlierRow, top.find("element 103 ") != std::string::npos) << top;
    // Two rows are joined because a separator may stand above the first text. The quotes around
    // the wanted text keep "message 1" from matching "message 10".
    const std::string first = Row(c.loadEarlierRow ? 1 : 0) + Row(c.loadEarlierRow ? 2 : 1);
    EXPECT_NE(std::string::npos, first.find(std::string("\"") + c.firstText + "\"")) << first;
    // The newest message is on the last row.
    EXPECT_NE(std::string::npos, Row(RowCount() - 1).find("\"message " + std::to_string(c.texts) + "\""));
}

// A page is fifty texts, and separators do not use it up. In the last case texts 11 to 60 are
// shown with the separators before 21, 31, 41 and 51, and the load-earlier row on top: 50 + 4 + 1
// = 55. The separator above message 11 is not part of the page.
const PagingCase PAGING[] = {
    {"FiftyTextsFitOnePage", 50, 0, 50, false, "message 1"},
    {"FiftyOneTextsShowTheNewestFifty", 51, 0, 51, true, "message 2"},
    {"SeparatorsAreListedWithTheirPage", 60, 10, 55, true, "message 11"},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, ConversationPaging, ::testing::ValuesIn(PAGING),
                         [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST_F(ConversationFormTest, TheLoadEarlierRowShowsTheOlderMessagesAndTheBackKeyStartsOverAtOnePage)
{
    StoreTexts(51);
    Open();
    ASSERT_EQ(51, RowCount());
    ASSERT_TRUE(Ui::TapItemElement(LIST, 0, ConversationForm::ELEMENT_LOAD_EARLIER)) << Ui::LastError();
    // The count does not change: the load-earlier row goes and one older message comes, 51 - 1 +
    // 1. Only the text of row 0 shows that the tap worked.
    EXPECT_EQ(51, RowCount());
    EXPECT_NE(std::string::npos, Row(0).find("\"message 1\"")) << Row(0);
    // The rows that were on top stay in view.
    EXPECT_LE(List().GetTopDrawnItemIndex(), 1);

    ASSERT_TRUE(Ui::Back()) << Ui::LastError();
    EXPECT_EQ(FORM_HOME, FormManager::GetInstance()->GetCurrentFormType());
    // Open cannot be used again because it would launch the application a second time, so the same
    // arguments are built by hand.
    auto* args = new ArrayList();
    (void)args->Construct();
    (void)args->Add(new Osp::Base::LongLong(42));
    (void)args->Add(new String(L"Ann"));
    (void)args->Add(new String(PEER));
    ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_CONVERSATION, args));
    // Had the form kept both pages, row 0 would be message 1 instead.
    EXPECT_NE(std::string::npos, Row(0).find("element 103 ")) << Row(0);
}

// Opening the form is enough: it builds the bottom row, and building that row saves the read
// status. The older message stays unread in the database although it is on the same page.
TEST_F(ConversationFormTest, OnlyTheNewestUnreadTextIsMarkedReadWhenItsRowIsBuilt)
{
    Store({{MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD, "older unread"},
           {MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD, "newest unread"}});
    Open();
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_READ, StoredStatus("newest unread"));
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_UNREAD, StoredStatus("older unread"));
}

TEST_F(ConversationFormTest, ATypedTextIsSentAndShownAsSending)
{
    Store({{MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, "hi"}});
    Open();
    auto* footer = FormManager::GetInstance()->GetCurrentForm()->GetFooter();
    ASSERT_NE(nullptr, footer);
    ASSERT_TRUE(Ui::Type("IDC_MESSAGE_TEXT", "   ")) << Ui::LastError();
    // Footer item 0 is the send button. Text made of blanks alone does not enable it.
    EXPECT_FALSE(footer->IsItemEnabled(0)) << "blanks only";
    // Removes the three blanks, so the text sent later is exactly "hello there".
    ASSERT_TRUE(Ui::Backspace("IDC_MESSAGE_TEXT", 3)) << Ui::LastError();
    ASSERT_TRUE(Ui::Type("IDC_MESSAGE_TEXT", "hello there")) << Ui::LastError();
    ASSERT_TRUE(footer->IsItemEnabled(0));
    ASSERT_TRUE(Ui::TapFooterItem(0)) << Ui::LastError();

    // Below the stored text (and the time separator the engine adds for a new group).
    ASSERT_GE(RowCount(), 2);
    const std::string row = Row(RowCount() - 1);
    EXPECT_NE(std::string::npos, row.find("rich=\"hello there\"")) << row;
    EXPECT_NE(std::string::npos, row.find("rich=\"Sending\"")) << row;
    // The fixture starts no service that could confirm the message, so it stays in the sending
    // state, on the screen and in the database.
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_SENDING, StoredStatus("hello there"));
    auto* field = dynamic_cast<Osp::Ui::Controls::EditField*>(Ui::Find("IDC_MESSAGE_TEXT"));
    ASSERT_NE(nullptr, field);
    // Sending empties the field, and the empty field disables the button again, so a second tap
    // cannot send the text twice.
    EXPECT_TRUE(field->GetText().IsEmpty());
    EXPECT_FALSE(footer->IsItemEnabled(0));
}

TEST_F(ConversationFormTest, AMessageReceivedByTheEngineAppearsAtTheBottom)
{
    StoreTexts(2);
    Open();
    ASSERT_EQ(2, RowCount());
    // The body is written out as the JSON the stream would carry, so parsing is covered as well.
    // Its phone number is the peer's, which places the message in the open conversation.
    const std::string json = std::string("{\"message_received\":{\"bucket_name\":\"\",\"download_id\":\"\",\"thumbnail\":\"\",")
                             + "\"flags\":0,\"message_seq\":7,\"message_token\":99887766,\"message_type\":1,"
                             + "\"phone_number\":\"" + PEER + "\",\"text\":\"just arrived\",\"time_sent\":0}}";
    Osp::Base::ByteBuffer buffer;
    ASSERT_EQ(E_SUCCESS, buffer.Construct(static_cast<int>(json.size())));
    ASSERT_EQ(E_SUCCESS, buffer.SetArray(reinterpret_cast<const Osp::Base::byte*>(json.data()), 0,
                                         static_cast<int>(json.size())));
    // Writing moved the position to the end; Flip sets it back to the start with the limit at the
    // last byte written, so the parser sees the whole text.
    buffer.Flip();
    MessageReceivedStreamBody body;
    ASSERT_EQ(E_SUCCESS, body.Construct(buffer));
    // Goes straight to the engine without a socket. The form is not touched here, so the new row
    // shows that the engine's notice reached it.
    ConversationManager::GetInstance()->MessageReceived(body);

    // Below the stored texts (and the time separator of its new group).
    ASSERT_GE(RowCount(), 3);
    const std::string last = Row(RowCount() - 1);
    EXPECT_NE(std::string::npos, last.find("rich=\"just arrived\"")) << last;
    // The conversation is open, so the new bottom row is built at once and the message is saved as
    // read.
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_READ, StoredStatus("just arrived"));
}

TEST_F(ConversationFormTest, TheMessageMenuCopiesAndDeletesTheLongPressedText)
{
    Store({{MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, "keep me"},
           {MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, "copy then delete"}});
    Open();
    // Text left on the clipboard could otherwise make the copy check pass.
    Osp::Ui::Clipboard::GetInstance()->Clear();
    ASSERT_TRUE(Ui::LongPressItem(LIST, 1, ConversationForm::ELEMENT_TEXT)) << Ui::LastError();
    ASSERT_TRUE(Ui::ChooseMenuItem("Copy")) << Ui::LastError();
    EXPECT_EQ("copy then delete", Osp::Ui::Clipboard::GetInstance()->GetText().ToStdString());

    // Choosing Copy closed the menu, so deleting needs a new long press.
    ASSERT_TRUE(Ui::LongPressItem(LIST, 1, ConversationForm::ELEMENT_TEXT)) << Ui::LastError();
    ASSERT_TRUE(Ui::ChooseMenuItem("Delete")) << Ui::LastError();
    EXPECT_EQ(1, RowCount());
    // The message is gone from the database too, not just from the list.
    EXPECT_EQ(-1, StoredStatus("copy then delete"));
    EXPECT_NE(std::string::npos, Row(0).find("\"keep me\""));
    // A long press beside the bubble opens nothing.
    ASSERT_TRUE(Ui::LongPressItem(LIST, 0, -1)) << Ui::LastError();
    // Element -1 stands for a press on the row outside its elements.
    EXPECT_TRUE(Ui::Menus().empty());
}

// Passes once the picture is written; its look is left to a person. The three messages show a
// delivered bubble, an incoming one and a failed one.
TEST_F(ConversationFormTest, ScreenshotLooksLikeAChat)

{
    Store({{MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_DELIVERED, "first, delivered"},
           {MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ, "an answer"},
           {MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_NOT_SENT, "failed one"}});
    Open();
    ASSERT_TRUE(Ui::Png(std::string(TOLVO_TEST_OUTPUT_DIR) + "/conversation.png"));
}

}  // namespace
