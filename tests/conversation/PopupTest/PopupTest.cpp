// The conversation popups on a fresh phone with one service contact: the not-sent popup names the
// recipient, Cancel leaves the message not sent, Retry sends a new copy through the engine and opens
// that conversation; the invitation popup names the recipient, Yes hands the invitation to the
// e-mail composer, No removes the popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "conversation/PopupMsgNotSent.h"
#include "home/ContactsManager.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppControls.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/Popup.h"

using Osp::Base::String;
using Osp::Base::Collection::ArrayList;
using pal::test::ui::AppControls;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

// A failed message is written straight into the database or an invitation is raised on the
// conversation screen, then a button is tapped by its id. The outcome is read from whether the
// popup is still shown, which form is current, and what the database, the engine's list or the
// journal of app control calls holds. BOOK gives PEER a name and an e-mail address, and SetUp
// makes it a service contact; STRANGER is neither. The fixture destroys the singletons after each
// test, so no state carries over.
constexpr const char* PEER = "34600999001";
constexpr const char* STRANGER = "34600555777";
// The number is written with a plus sign and spaces while PEER is bare digits, so the name appears
// in a popup only if the two forms are matched.
constexpr const char* BOOK =
    "BEGIN:VCARD\nVERSION:3.0\nUID:ann\nFN:Ann Reed\nTEL;TYPE=CELL:+34 600 999 001\n"
    "EMAIL:ann@example.org\nEND:VCARD\n";

// Opens no form of its own, so SetUp decides which screen comes first.
class BareApp : public Osp::App::Application {
public:
    static Osp::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Osp::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override { return true; }
};

// Compares addresses only and never reads through the argument, so it can be asked about a popup
// that has already been destroyed.
bool IsShownPopup(const Osp::Ui::Controls::Popup* popup)
{
    for (const Osp::Ui::Controls::Popup* shown : Ui::Popups()) {
        if (shown == popup) {
            return true;
        }
    }
    return false;
}

std::string LabelText()
{
    auto* label = dynamic_cast<Osp::Ui::Controls::Label*>(Ui::Find("ID_LABEL"));
    // The placeholder turns a missing label into a readable mismatch instead of a null access.
    return label != nullptr ? label->GetText().ToStdString() : std::string("<no label>");
}

class PopupTest : public ::testing::Test {
protected:
    PopupTest()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        AppControls::Reset();
        // Written before the application is launched, so the contacts are in place when the
        // address book is first read.
        std::ofstream(m_device->Root() + "/addressbook.vcf", std::ios::binary) << BOOK;
        // Only the conversation gets its real screen class. Other known ids, home included, become
        // a plain TolvoForm built from their form info, and an unknown id gives null.
        FormMgrImpl::SetScreenFactory([](long id) -> TolvoForm* {
            if (id == FORM_CONVERSATION) {
                return new ConversationForm();
            }
            const FormInfo* info = GetFormInfo(id);
            return info != nullptr ? new TolvoForm(String(info->resourceName), info->keepAlive, info->keepHistory)
                                   : nullptr;
        });
    }

    ~PopupTest() override
    {
        // The order matters: the popup goes while the user interface is still running, then the
        // application ends, then the singletons go. The device is released last, so its storage
        // outlives everything that was built on it.
        m_popup.reset();
        AppHarness::End();
        FormMgrImpl::SetScreenFactory(nullptr);
        ConversationManager::DestroyInstance();
        ContactsManager::DestroyInstance();
        DataManager::DestroyInstance();
        TolvoConfiguration::DestroyInstance();
        DebugLog::DestroyInstance();
        AppControls::Reset();
        m_device.reset();
    }

    void SetUp() override
    {
        // Inserted before the launch so that the running application finds the contact. Its id 1
        // is the one OpenConversation passes on.
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertContact(1, String(PEER), String(L"+34 600 999 001"), true));
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
        // Home is the starting point that the Cancel tests and the refused retry expect to find
        // unchanged.
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_HOME, nullptr));
    }

    // A text to phone stored as not sent, as the engine leaves it when its time runs out.
    static MessageObject StoreFailedText(const char* phone, const char* text)
    {
        MessageObject m;
        m.SetMessageType(MessageObject::MESSAGE_TYPE_OUTGOING_TEXT);
        m.SetMessageText(String(text));
        // Comes last because it writes the row: type and text set after it would be missing from
        // the database.
        StoreFailed(m, phone);
        return m;
    }

    // Stores message to phone as not sent; message gets its id and phone as the engine's copy has.
    static void StoreFailed(MessageObject& message, const char* phone)
    {
        message.SetMessageStatus(MessageObject::MESSAGE_STATUS_NOT_SENT);
        Osp::Base::DateTime date;
        EXPECT_EQ(E_SUCCESS, date.SetValue(2024, 3, 1, 9, 0, 0));
        message.SetMessageDate(date);
        message.SetMessageSequence(1);
        // The insert takes the phone as its own argument, so the object does not need it yet. It
        // is set on the object afterwards because the popup is given only the message and has to
        // name the recipient from it.
        EXPECT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertMessage(message, String(phone)));
        message.SetMessagePhoneNumber(String(phone));
    }

    // How the engine's host shows the popup.
    void ShowNotSent(MessageObject& message)
    {
        // The new popup is built before the assignment destroys the one from an earlier round of
        // the same test.
        m_popup = std::make_unique<PopupMsgNotSent>(message);
        ASSERT_EQ(E_SUCCESS, m_popup->Construct());
        // Construct alone must not show the popup; that takes SetShowState and then Show.
        ASSERT_FALSE(m_popup->GetShowState());
        ASSERT_EQ(E_SUCCESS, m_popup->SetShowState(true));
        ASSERT_EQ(E_SUCCESS, m_popup->Show());
    }

    // (status) of each stored row of phone with text.
    static std::vector<int> StoredStatuses(const char* phone, const std::string& text)
    {
        MessageObject::List rows;
        EXPECT_EQ(E_SUCCESS, DataManager::GetInstance()->GetConversationWith(String(phone), rows));
        std::vector<int> statuses;
        // The list hands over ownership of its messages, so each one is deleted here, whether its
        // text matches or not. The result gives number and status in one comparison: a leftover
        // row beside a new copy would give two entries.
        for (MessageObject* m : rows) {
            if (m->GetMessageText().ToStdString() == text) {
                statuses.push_back(m->GetMessageStatus());
            }
            delete m;
        }
        return statuses;
    }

    void OpenConversation()
    {
        // The screen reads these by position: contact id, name, phone.
        auto* args = new ArrayList();
        (void)args->Construct();
        (void)args->Add(new Osp::Base::LongLong(1));
        (void)args->Add(new String(L"Ann Reed"));
        (void)args->Add(new String(PEER));
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_CONVERSATION, args));
    }

    static ConversationForm* Screen()
    {
        // Gives null when another form is current, so tests check it before use.
        return dynamic_cast<ConversationForm*>(FormManager::GetInstance()->GetCurrentForm());
    }

    static Osp::Ui::Controls::Popup* TopPopup()
    {
        const auto popups = Ui::Popups();
        return popups.empty() ? nullptr : popups.front();
    }

    std::unique_ptr<pal::test::TestDevice> m_device;
    std::unique_ptr<PopupMsgNotSent> m_popup;
};

TEST_F(PopupTest, NotSentPopupNamesTheRecipientAndCancelLeavesTheMessageNotSent)
{
    struct Case {
        const char* phone;
        const char* label;
    };
    // PEER is found in the address book and shown by name, while STRANGER falls back to its bare
    // number.
    for (const Case& c : {Case{PEER, "Your message to Ann Reed was not sent."},
                          Case{STRANGER, "Your message to 34600555777 was not sent."}}) {
        SCOPED_TRACE(c.phone);
        MessageObject failed = StoreFailedText(c.phone, "see you");
        ShowNotSent(failed);
        ASSERT_TRUE(IsShownPopup(m_popup.get()));
        EXPECT_EQ(c.label, LabelText());
        EXPECT_NE(nullptr, Ui::Find("ID_BUTTON_RETRY"));

        ASSERT_TRUE(Ui::Tap("ID_BUTTON_CANCEL")) << Ui::LastError();
        EXPECT_FALSE(IsShownPopup(m_popup.get()));
        EXPECT_EQ(FORM_HOME, FormManager::GetInstance()->GetCurrentFormType());
        // A single NOT_SENT entry shows that Cancel neither deleted the row nor stored a copy.
        EXPECT_EQ(std::vector<int>{MessageObject::MESSAGE_STATUS_NOT_SENT}, StoredStatuses(c.phone, "see you"));
    }
}

TEST_F(PopupTest, RetrySendsANewCopyThroughTheEngineAndOpensTheConversation)
{
    MessageObject failed = StoreFailedText(PEER, "are you there?");
    ShowNotSent(failed);
    ASSERT_TRUE(Ui::Tap("ID_BUTTON_RETRY")) << Ui::LastError();

    EXPECT_FALSE(IsShownPopup(m_popup.get()));
    ASSERT_EQ(FORM_CONVERSATION, FormManager::GetInstance()->GetCurrentFormType());
    ConversationManager* engine = ConversationManager::GetInstance();
    EXPECT_EQ(PEER, engine->GetCurrentPhone().ToStdString());
    // The failed row is replaced by one copy on its way.
    std::vector<const MessageObject*> listed;
    // The engine's list is filtered by text, so the failed original would be counted beside the
    // copy if it were still listed.
    for (const MessageObject* m : engine->GetMessages()) {
        if (m->GetMessageText().ToStdString() == "are you there?") {
            listed.push_back(m);
        }
    }
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, listed[0]->GetMessageType());
    // The test waits for no reply, so the copy is expected to be still on its way.
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_SENDING, listed[0]->GetMessageStatus());
    // The database is checked apart from the engine's list: the old row must be gone there too,
    // not just missing from the screen.
    EXPECT_EQ(std::vector<int>{MessageObject::MESSAGE_STATUS_SENDING}, StoredStatuses(PEER, "are you there?"));
}

TEST_F(PopupTest, RetryOfAPictureUploadsANewCopy)
{
    // Maps the phone's path to a file on the host. A real picture has to be there, because the
    // retry uploads from the stored path. The folder is created first, since copy_file fails when
    // the parent is missing.
    const std::string picture = m_device->HostPath("/Media/Images/beach.jpg");
    ASSERT_FALSE(picture.empty());
    std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
    std::filesystem::copy_file(std::string(TOLVO_RES_DIR) + "/images/Common/Contacts/ContactIcon.jpg", picture);
    MessageObject failed;
    failed.SetMessageType(MessageObject::MESSAGE_TYPE_PICTURE);
    // The thumbnail's status is held apart from the message's own, which StoreFailed sets to
    // NOT_SENT. The retry has to move both to UPLOADING, as checked below.
    failed.SetMsgStatusThumbListener(MessageObject::MESSAGE_STATUS_WAITING_UPLOAD);
    failed.SetMessageText(String(L"Photo Message"));
    failed.SetLocalMediaPath(String(L"/Media/Images/beach.jpg"));
    failed.SetImgThumbnailStrHex(String(L"FFD8FFD9"));
    StoreFailed(failed, PEER);
    ShowNotSent(failed);
    ASSERT_TRUE(Ui::Tap("ID_BUTTON_RETRY")) << Ui::LastError();

    EXPECT_FALSE(IsShownPopup(m_popup.get()));
    ASSERT_EQ(FORM_CONVERSATION, FormManager::GetInstance()->GetCurrentFormType());
    std::vector<const MessageObject*> listed;
    for (const MessageObject* m : ConversationManager::GetInstance()->GetMessages()) {
        if (m->GetMessageType() == MessageObject::MESSAGE_TYPE_PICTURE) {
            listed.push_back(m);
        }
    }
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_UPLOADING, listed[0]->GetMessageStatus());
    EXPECT_EQ(MessageObject::MESSAGE_STATUS_UPLOADING, listed[0]->GetMsgStatusThumbListener());
    EXPECT_TRUE(listed[0]->GetThumbnailListener().IsSending());
    // The copy must keep the original's path, or there would be no file to upload.
    EXPECT_EQ("/Media/Images/beach.jpg", listed[0]->GetLocalMediaPath().ToStdString());
    EXPECT_EQ(std::vector<int>{MessageObject::MESSAGE_STATUS_UPLOADING}, StoredStatuses(PEER, "Photo Message"));
}

TEST_F(PopupTest, RetryToANumberThatIsNoServiceContactOnlyCloses)
{
    MessageObject failed = StoreFailedText(STRANGER, "hello?");
    ShowNotSent(failed);
    ASSERT_TRUE(Ui::Tap("ID_BUTTON_RETRY")) << Ui::LastError();

    EXPECT_FALSE(IsShownPopup(m_popup.get()));
    EXPECT_EQ(FORM_HOME, FormManager::GetInstance()->GetCurrentFormType());
    // Still one row and still failed: the retry gave up before storing a copy.
    EXPECT_EQ(std::vector<int>{MessageObject::MESSAGE_STATUS_NOT_SENT}, StoredStatuses(STRANGER, "hello?"));
}

TEST_F(PopupTest, InvitePopupYesOpensTheEmailComposerWithTheInvitation)
{
    OpenConversation();
    ASSERT_NE(nullptr, Screen());
    Screen()->ShowInvitePopup(String(PEER));
    // Kept so that later checks can tell by address whether this same popup is shown.
    Osp::Ui::Controls::Popup* popup = TopPopup();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("It seems that Ann Reed doesn't have Tolvo anymore. Would you like to invite?", LabelText());

    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_YES")) << Ui::LastError();
    EXPECT_FALSE(IsShownPopup(popup));
    const std::vector<AppControls::Call> calls = AppControls::Journal();
    // The tap must cause exactly one app control call; a second would mean the composer was opened
    // twice.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("osp.appcontrol.provider.email", calls[0].provider);
    EXPECT_EQ("osp.appcontrol.operation.compose", calls[0].operation);
    EXPECT_FALSE(calls[0].withListener);
    ASSERT_EQ(3u, calls[0].arguments.size());
    EXPECT_EQ("subject: Invite to Tolvo", calls[0].arguments[0]);
    const std::string& text = calls[0].arguments[1];
    EXPECT_EQ(0u, text.find("text:Hey,<br><br>You should get Tolvo.<br><br>It's a free Smartphone app that let you "
                            "make calls and text messages without charges.<br><br>It's just like your standard "
                            "phone and SMS, but using your data plan.<br><br>You can download Tolvo from: "))
        << text;
    // The suffix is 3 + 4 + 4 = 11 characters long, so finding it at size - 11 means that the text
    // ends with it. The download address before it is left unchecked.
    EXPECT_EQ(text.size() - 11, text.rfind("/dl<br><br>")) << text;
    // The address comes from PEER's entry in BOOK, not from the service contact.
    EXPECT_EQ("to:ann@example.org", calls[0].arguments[2]);

    // Kept built after Yes: shown again for another number, it names that one.
    Screen()->ShowInvitePopup(String(STRANGER));
    // The same object is reused, so its label has to be rewritten for each number; otherwise it
    // would still name Ann Reed.
    EXPECT_EQ(popup, TopPopup());
    EXPECT_EQ("It seems that 34600555777 doesn't have Tolvo anymore. Would you like to invite?", LabelText());
}

TEST_F(PopupTest, InvitePopupNoClosesItWithoutInviting)
{
    OpenConversation();
    ASSERT_NE(nullptr, Screen());
    Screen()->ShowInvitePopup(String(PEER));
    Osp::Ui::Controls::Popup* popup = TopPopup();
    ASSERT_NE(nullptr, popup);

    ASSERT_TRUE(Ui::Tap("IDC_BUTTON_NO")) << Ui::LastError();
    EXPECT_FALSE(IsShownPopup(popup));
    // Pending events run first, so an invitation queued by the tap would be in the journal before
    // it is checked.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(AppControls::Journal().empty());
    EXPECT_EQ(FORM_CONVERSATION, FormManager::GetInstance()->GetCurrentFormType());
    // The screen let it go: the next invitation builds a fresh one.
    Screen()->ShowInvitePopup(String(PEER));
    // Only presence is checked, not a different address, because a new popup may be allocated
    // where the old one was.
    ASSERT_NE(nullptr, TopPopup());
    EXPECT_EQ("It seems that Ann Reed doesn't have Tolvo anymore. Would you like to invite?", LabelText());
}

}  // namespace
