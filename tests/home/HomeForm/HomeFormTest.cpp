// The home screen: recent conversations newest first with names, texts, times and the unread
// mark; opening a conversation with its arguments; the search; the row menu; the empty list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Osp.h"
#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormId.h"
#include "common/FormManager.h"
#include "common/FormMgrImpl.h"
#include "common/SoundManager.h"
#include "common/TolvoConfiguration.h"
#include "common/TolvoForm.h"
#include "conversation/ConversationManager.h"
#include "home/ContactsManager.h"
#include "home/HomeForm.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "notification/NotificationHandle.h"
#include "notification/NotificationType.h"
#include "pal/app/AppRegistry.h"
#include "pal/app/Application.h"
#include "pal/base/DateTime.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/base/collection/IList.h"
#include "pal/social/Addressbook.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/ListView.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;
using Osp::Base::Collection::IList;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

namespace {

// The Ui helpers look the list up by this name, and Rows() also searches the snapshot for it to
// find where the rows begin.
const char* const LIST = "ID_LISTVIEW";
const char* const SEARCH = "ID_SEARCHBAR";

// Peers: a service user, an address-book contact who is not one, and a number nobody knows.
const char* const ANA = "5511999990001";
const char* const CARLA = "442079460958";
const char* const STRANGER = "34600000009";

// Does nothing but agree to start and stop, so no form opens until OpenHome() asks for one.
class BareApp : public Osp::App::Application {
public:
    static Osp::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Osp::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override { return true; }
};

// Turns one screen argument into text by trying the expected types in turn. A null pointer fails
// each dynamic_cast, so it ends as "?" just like an object of another type.
std::string ArgText(const Osp::Base::Object* o)
{
    if (const auto* s = dynamic_cast<const String*>(o)) {
        return s->ToStdString();
    }
    if (const auto* l = dynamic_cast<const Osp::Base::LongLong*>(o)) {
        return std::to_string(l->value);
    }
    if (const auto* i = dynamic_cast<const Osp::Base::Integer*>(o)) {
        return std::to_string(i->value);
    }
    return "?";
}

// Every screen but the home screen: records the id and the arguments it was opened with.
class RecordingScreen : public TolvoForm {
public:
    // Static, so the entries outlive the screens that wrote them and a test can read them without
    // holding a form. It also outlives the fixture, which is why the fixture's constructor clears
    // it.
    static inline std::vector<std::string> opened;

    // GetFormInfo(id) is dereferenced unchecked, so the id must be a known one; the factory in
    // OpenHome() returns early for the others.
    explicit RecordingScreen(long id)
        : TolvoForm(String(GetFormInfo(id)->resourceName), GetFormInfo(id)->keepAlive, GetFormInfo(id)->keepHistory),
          m_id(id)
    {
    }
    // Writes one entry per activation, the id followed by the arguments in brackets: form 4 with
    // the single argument 2 gives "4 [2]", and null or empty arguments give "14 []". The expected
    // strings in the tests rely on this exact spacing.
    result OnActivating(IList* args) override
    {
        std::string entry = std::to_string(m_id) + " [";
        for (int i = 0; args != nullptr && i < args->GetCount(); ++i) {
            entry += (i > 0 ? "," : "") + ArgText(args->GetAt(i));
        }
        opened.push_back(entry + "]");
        return E_SUCCESS;
    }

private:
    long m_id;
};

// A moment in March 2012 with zero seconds. The result of SetValue is dropped, so callers must
// pass a valid day, hour and minute.
Osp::Base::DateTime At(int day, int hour, int minute)
{
    Osp::Base::DateTime date;
    (void)date.SetValue(2012, 3, day, hour, minute, 0);
    return date;
}

// Gives each test its own device, clock and set of managers. A test first stores its contacts,
// messages and settings, then calls OpenHome(), acts through Ui, and reads the outcome from the
// list, from RecordingScreen::opened or from the stores. Storing comes first because the screen is
// expected to show the data on opening.
class HomeFormTest : public ::testing::Test {
protected:
    HomeFormTest()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        // Puts the test's address book under the new device's root before RecordIds() or a manager
        // reads contacts.
        std::ifstream in(std::string(TOLVO_TEST_DATA_DIR) + "/home/book.vcf", std::ios::binary);
        std::ofstream(m_device->Root() + "/addressbook.vcf", std::ios::binary) << in.rdbuf();
        // Holds "now" at 5 March 2012, 15:00, so messages made with At(5, ...) are from today and
        // At(4, ...) is yesterday. The expected "11:30" and "03/04/2012" depend on it.
        pal::test::SetWallTime(At(5, 15, 0));
        RecordingScreen::opened.clear();
    }

    ~HomeFormTest() override
    {
        // The application ends first, while the managers its forms use still exist. The managers
        // are process-wide, so each is destroyed here to keep one test's data out of the next.
        AppHarness::End();
        FormMgrImpl::SetScreenFactory(nullptr);
        ConversationManager::DestroyInstance();
        NetworkManager::DestroyInstance();
        ContactsManager::DestroyInstance();
        NotificationHandle::DestroyInstace();
        TolvoApi::DestroyInstance();
        TolvoConfiguration::DestroyInstance();
        DataManager::DestroyInstance();
        SoundManager::DestroyInstance();
        SettingsStore::DestroyInstance();
        DebugLog::DestroyInstance();
        // Released explicitly at the end, so the device is still there while the managers above
        // shut down.
        m_device.reset();
    }

    // Maps each trimmed display name to its record id, so tests can name a contact instead of
    // hard-coding an id. With an empty book no list is fetched and the map is empty; if two
    // contacts share a name, the later one wins.
    static std::map<std::string, long long> RecordIds()
    {
        std::map<std::string, long long> ids;
        Osp::Social::Addressbook book;
        EXPECT_EQ(E_SUCCESS, book.Construct());
        const int count = book.GetContactCount();
        std::unique_ptr<IList> list(count > 0 ? book.GetContactsN(1, count) : nullptr);
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* contact = static_cast<Osp::Social::Contact*>(list->GetAt(i));
            String name;
            (void)contact->GetValue(Osp::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME, name);
            name.Trim();
            ids[name.ToStdString()] = contact->GetRecordId();
        }
        if (list) {
            // Passing true deletes the contacts too; the unique_ptr frees only the list that held
            // them.
            list->RemoveAll(true);
        }
        return ids;
    }

    // Ana uses the service; Carla's number is known from the address book but she does not.
    void StoreContacts()
    {
        // The ids are looked up at run time, and at() throws if a name is not in the book, so a
        // changed book.vcf stops the test here instead of storing a wrong id.
        m_ids = RecordIds();
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertContact(m_ids.at("Ana Lima"), String(ANA),
                                                                        String("+55 11 99999-0001"), true));
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertContact(m_ids.at("Carla Souza"), String(CARLA),
                                                                        String("+44 20 7946 0958"), false));
    }

    // Stores one message under the given number. An ASSERT in a helper like this returns from the
    // helper only: the test is marked failed, yet its body carries on.
    static void StoreMessage(const char* phone, MessageObject::MessageType type, MessageObject::MessageStatus status,
                             const char* text, const Osp::Base::DateTime& date)
    {
        MessageObject message;
        message.SetMessageType(type);
        message.SetMessageStatus(status);
        message.SetMessageText(String(text));
        message.SetMessageDate(date);
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->InsertMessage(message, String(phone)));
    }

    // Three conversations: Carla's unread text of today (newest), Ana's read one of this morning,
    // and a text to an unknown number from yesterday.
    void StoreThreeConversations()
    {
        StoreContacts();
        // The insertion order is deliberately unlike the display order: Ana 09:07, Carla 11:30,
        // then yesterday 18:00. Neither this order nor its reverse is newest first (Carla, Ana,
        // stranger), so only sorting by date satisfies the tests.
        StoreMessage(ANA, MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_READ,
                     "See you at noon", At(5, 9, 7));
        StoreMessage(CARLA, MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD,
                     "Are you coming?", At(5, 11, 30));
        StoreMessage(STRANGER, MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_DELIVERED,
                     "Hello stranger", At(4, 18, 0));
    }

    // Call this after storing the data and settings. The factory has to be in place before GoTo
    // asks for a form, and the final idle run lets pending work finish before the test looks at
    // the screen.
    void OpenHome()
    {
        FormMgrImpl::SetScreenFactory([](long id) -> TolvoForm* {
            // Unknown ids get no screen, which keeps RecordingScreen from dereferencing a null
            // form info.
            if (GetFormInfo(id) == nullptr) {
                return nullptr;
            }
            if (id == FORM_HOME) {
                return new HomeForm();
            }
            return new RecordingScreen(id);
        });
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(BareApp::CreateInstance, {"tolvo"}));
        ASSERT_EQ(E_SUCCESS, FormManager::GetInstance()->GoTo(FORM_HOME, nullptr));
        ASSERT_TRUE(pal::test::RunUntilIdle());
    }

    // Null once another screen is current, for example after a tap has opened a conversation, so
    // use it only while the home screen is showing.
    static HomeForm* Home() { return dynamic_cast<HomeForm*>(FormManager::GetInstance()->GetCurrentForm()); }
    static Osp::Ui::Controls::ListView* List() { return dynamic_cast<Osp::Ui::Controls::ListView*>(Ui::Find(LIST)); }

    // The snapshot lines of the built rows, from the list onwards.
    static std::string Rows()
    {
        // Cutting at the list's name keeps text that precedes it in the snapshot out of the row
        // checks. Without a list the result is empty, and looking for a row's text in it gives
        // npos.
        const std::string snapshot = Ui::Snapshot();
        const std::size_t at = snapshot.find(LIST);
        return at == std::string::npos ? std::string() : snapshot.substr(at);
    }

    // The position of each text in the rows, in the order given; npos when missing.
    static std::vector<std::size_t> Positions(const std::vector<std::string>& texts)
    {
        const std::string rows = Rows();
        std::vector<std::size_t> out;
        for (const std::string& t : texts) {
            // Each search starts at the beginning of the rows and takes the first hit, so the
            // texts of one call should be distinct enough not to match an earlier row.
            out.push_back(rows.find(t));
        }
        return out;
    }

    // True when all texts are present and no position falls below the one before: 10, 40, 75
    // passes, while 10, 75, 40 fails at the third text. Equal positions pass.
    static bool InOrder(const std::vector<std::string>& texts)
    {
        const std::vector<std::size_t> at = Positions(texts);
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (at[i] == std::string::npos || (i > 0 && at[i] < at[i - 1])) {
                return false;
            }
        }
        return true;
    }

    // Owns the device; the destructor decides when it goes.
    std::unique_ptr<pal::test::TestDevice> m_device;
    // Display name to record id, empty until StoreContacts() has run.
    std::map<std::string, long long> m_ids;
};

TEST_F(HomeFormTest, ShowsConversationsNewestFirstWithNamesTextsAndTimes)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_NE(nullptr, Home());
    ASSERT_NE(nullptr, List());
    EXPECT_EQ(3, List()->GetItemCount());
    EXPECT_FALSE(Home()->IsEmptyState());
    // Carla is known from the address book only; the unknown number shows with a "+".
    EXPECT_TRUE(InOrder({"Carla Souza", "Are you coming?", "11:30", "Ana Lima", "See you at noon", "09:07",
                         "+34600000009", "Hello stranger", "03/04/2012"}))
        << Ui::Snapshot();
    // One unread conversation in the title.
    EXPECT_EQ("Tolvo (1)", Home()->GetHeader()->GetTitleText().ToStdString());
    // Checks only that the picture could be written; its pixels are compared with nothing.
    EXPECT_TRUE(Ui::Png(std::string(TOLVO_TEST_OUTPUT_DIR) + "/home_list.png")) << Ui::LastError();
}

// Updates the list twice after it was first shown. A title counter that simply rose whenever an
// unread row was built would then pass 1, so the count has to be kept per conversation.
TEST_F(HomeFormTest, TheTitleCountsEachUnreadRowOnceHoweverOftenItIsBuilt)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_NE(nullptr, List());
    ASSERT_EQ(E_SUCCESS, List()->UpdateList());
    ASSERT_EQ(E_SUCCESS, List()->UpdateList());
    EXPECT_EQ("Tolvo (1)", Home()->GetHeader()->GetTitleText().ToStdString());
}

// One tap and the RecordingScreen entry it should leave behind.
struct OpenCase {
    int row;
    std::string expected;  // filled with record ids at run time: "{Ana}" is Ana's record id
};

class HomeFormOpen : public HomeFormTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(HomeFormOpen, ATapOpensTheConversationWithItsArguments)
{
    StoreThreeConversations();
    OpenHome();
    std::string expected = GetParam().expected;
    // The test parameters are created before any address book exists, so they carry placeholders
    // that are filled in here. For row 1, "{Ana}" becomes the record id from m_ids, which
    // StoreContacts() must have set by now.
    const std::map<std::string, std::string> ids = {
        {"{Ana}", std::to_string(m_ids.at("Ana Lima"))},
        {"{Carla}", std::to_string(ConversationManager::GenerateId(String(CARLA)))},
        {"{Stranger}", std::to_string(ConversationManager::GenerateId(String(STRANGER)))},
    };
    for (const auto& [key, value] : ids) {
        const std::size_t at = expected.find(key);
        // A case holds just one of the three keys, so the other two are not found and are skipped.
        if (at != std::string::npos) {
            expected.replace(at, key.size(), value);
        }
    }
    ASSERT_TRUE(Ui::TapItem(LIST, GetParam().row)) << Ui::LastError();
    // Exactly one entry shows that the tap opened a single screen, and it makes reading opened[0]
    // below valid.
    ASSERT_EQ(1u, RecordingScreen::opened.size());
    EXPECT_EQ(expected, RecordingScreen::opened[0]);
    EXPECT_EQ(FORM_CONVERSATION, FormManager::GetInstance()->GetCurrentFormType());
}

// A service user opens with her record id; a contact who is not a user and an unknown number open
// with the synthetic id of the number, the unknown one named by its number.
INSTANTIATE_TEST_SUITE_P(Rows, HomeFormOpen,
                         ::testing::Values(OpenCase{0, "2 [{Carla},Carla Souza,442079460958]"},
                                           OpenCase{1, "2 [{Ana},Ana Lima,5511999990001]"},
                                           OpenCase{2, "2 [{Stranger},+34600000009,34600000009]"}));

// The size of "shown" is also the expected number of rows, so give exactly one text for each row
// that should remain. "hidden" has no such limit.
struct SearchCase {
    std::string text;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

class HomeFormSearch : public HomeFormTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(HomeFormSearch, TypingFiltersTheConversations)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_TRUE(Ui::TapFooterItem(2)) << Ui::LastError();  // "Search"
    ASSERT_TRUE(Home()->IsSearchMode());
    ASSERT_TRUE(Ui::Type(SEARCH, GetParam().text)) << Ui::LastError();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // For "LIMA" one text is listed, so one row must be left of the three; for "zzz" the list must
    // be empty.
    EXPECT_EQ(static_cast<int>(GetParam().shown.size()), List()->GetItemCount()) << Ui::Snapshot();
    for (const std::string& text : GetParam().shown) {
        EXPECT_NE(std::string::npos, Rows().find(text)) << text << "\n" << Ui::Snapshot();
    }
    for (const std::string& text : GetParam().hidden) {
        EXPECT_EQ(std::string::npos, Rows().find(text)) << text << "\n" << Ui::Snapshot();
    }
}

// By name (any letter case, inside the name), by message text, and nothing.
INSTANTIATE_TEST_SUITE_P(Texts, HomeFormSearch,
                         ::testing::Values(SearchCase{"LIMA", {"Ana Lima"}, {"Carla", "Hello stranger"}},
                                           SearchCase{"noon", {"See you at noon"}, {"Carla", "Hello stranger"}},
                                           SearchCase{"stranger", {"Hello stranger"}, {"Carla", "Ana Lima"}},
                                           SearchCase{"zzz", {}, {"Carla", "Ana Lima", "Hello stranger"}}));

// The count of 1 before cancelling proves that the filter had taken effect; without that step, the
// 3 at the end could also come from a search that never filtered.
TEST_F(HomeFormTest, CancellingTheSearchShowsEveryConversationAgain)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_TRUE(Ui::TapFooterItem(2)) << Ui::LastError();
    ASSERT_TRUE(Ui::Type(SEARCH, "lima")) << Ui::LastError();
    ASSERT_EQ(1, List()->GetItemCount());
    ASSERT_TRUE(Ui::TapSearchBarButton(SEARCH)) << Ui::LastError();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_FALSE(Home()->IsSearchMode());
    EXPECT_EQ(3, List()->GetItemCount());
}

// Ana's conversation is row 0 among the hits but row 1 in the full list, where row 0 is Carla's.
// Deleting by the position in the unfiltered list would therefore remove the wrong conversation,
// and this test would notice.
TEST_F(HomeFormTest, DeleteFromTheRowMenuWhileSearchingDeletesThatHitsConversation)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_TRUE(Ui::TapFooterItem(2)) << Ui::LastError();
    ASSERT_TRUE(Ui::Type(SEARCH, "noon")) << Ui::LastError();
    ASSERT_EQ(1, List()->GetItemCount());
    ASSERT_TRUE(Ui::LongPressItem(LIST, 0)) << Ui::LastError();
    EXPECT_TRUE(RecordingScreen::opened.empty()) << "a long press opens nothing";
    ASSERT_TRUE(Ui::ChooseMenuItem("Delete")) << Ui::LastError();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    MessageObject::List left;
    // Reads the store rather than the screen, so a row that merely vanished from the list would
    // not pass.
    ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->GetConversationWith(String(ANA), left));
    EXPECT_TRUE(left.empty());
    // The messages are raw pointers that the test has to delete. The check above is an EXPECT, so
    // this loop still runs when some are left over.
    for (MessageObject* m : left) {
        delete m;
    }
    std::vector<LastMessageObject*> rows;
    ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->GetLastMessages(rows));
    // Three conversations were stored and one was deleted, which leaves Carla's and the
    // stranger's.
    EXPECT_EQ(2u, rows.size()) << "the other conversations stay";
    for (LastMessageObject* row : rows) {
        delete row;
    }
}

TEST_F(HomeFormTest, SelectAndEditOpensTheEditScreenAtThePressedConversation)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_TRUE(Ui::LongPressItem(LIST, 2)) << Ui::LastError();
    ASSERT_TRUE(Ui::ChooseMenuItem("Select & Edit")) << Ui::LastError();
    ASSERT_EQ(1u, RecordingScreen::opened.size());
    // Form 4 receives one argument, the index of the pressed row, here 2 for the oldest
    // conversation.
    EXPECT_EQ("4 [2]", RecordingScreen::opened[0]);
}

// Nothing is stored before OpenHome(), not even contacts, so the list has no source of rows.
TEST_F(HomeFormTest, WithoutConversationsTheEmptyTextAndTheComposeButtonShow)
{
    OpenHome();
    ASSERT_NE(nullptr, Home());
    EXPECT_TRUE(Home()->IsEmptyState());
    const std::string snapshot = Ui::Snapshot();
    EXPECT_NE(std::string::npos, snapshot.find("New Message")) << snapshot;
    EXPECT_EQ(std::string::npos, snapshot.find("Search")) << snapshot;
    EXPECT_EQ(std::string::npos, snapshot.find("Edit")) << snapshot;
    bool drewText = false;
    // The empty text is looked for among the drawing operations, not in the snapshot that served
    // for the labels above.
    for (const auto& op : Ui::DrawJournal()) {
        drewText = drewText || op.text.ToStdString().find("No Messages Yet") != std::string::npos;
    }
    EXPECT_TRUE(drewText);
    EXPECT_TRUE(Ui::Png(std::string(TOLVO_TEST_OUTPUT_DIR) + "/home_empty.png")) << Ui::LastError();
    ASSERT_TRUE(Ui::Tap("ID_BUTTON_COMPOSE")) << Ui::LastError();
    ASSERT_EQ(1u, RecordingScreen::opened.size());
    // The compose button opens form 11 with two arguments, 1 and 0, in that order.
    EXPECT_EQ("11 [1,0]", RecordingScreen::opened[0]);
}

// Two unread contact-joined notifications and one unread conversation.
class HomeFormJoined : public HomeFormTest, public ::testing::WithParamInterface<bool> {
protected:
    // Adds one unread notification dated 10:00. That is older than Carla's message of 11:30, so
    // the joined row cannot reach the top by its date alone.
    static void AddJoined(const char* name, const char* number)
    {
        NotificationType joined;
        joined.setNotificationType(NotificationType::NOTIFICATION_CONTACT_JOINED);
        joined.setContactNotification(String(name));
        joined.setContactPhoneNumber(String(number));
        joined.setNotificationMessage(String(name) + String(ContactsManager::JOINED_TEXT));
        joined.setDateNotification(At(5, 10, 0));
        joined.setRead(false);
        ASSERT_TRUE(NotificationHandle::GetInstance()->addNotification(joined));
    }
};

TEST_P(HomeFormJoined, TheJoinedRowLeadsTheListOnlyWhenItsSettingIsOn)
{
    const bool settingOn = GetParam();
    StoreContacts();
    StoreMessage(CARLA, MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD,
                 "Are you coming?", At(5, 11, 30));
    AddJoined("Ana Lima", ANA);
    AddJoined("Bruno Reis", "5511988880003");
    // Set before the home screen opens, so the first fill of the list already follows it.
    SettingsStore::GetInstance()->SetJoinNotification(settingOn);
    OpenHome();
    ASSERT_NE(nullptr, List());
    // With the setting on, both notifications share one row above Carla's conversation, giving 2
    // rows, yet the title counts them singly: 2 joined + 1 unread = 3. With it off, the
    // conversation alone remains, giving 1 row and a title of 1.
    EXPECT_EQ(settingOn ? 2 : 1, List()->GetItemCount());
    EXPECT_EQ(settingOn, Rows().find("New Tolvo Contacts") != std::string::npos) << Ui::Snapshot();
    EXPECT_EQ(settingOn ? "Tolvo (3)" : "Tolvo (1)", Home()->GetHeader()->GetTitleText().ToStdString());

    // Row 0: the joined row opens no menu and leads to the notifications; else the conversation.
    ASSERT_TRUE(Ui::LongPressItem(LIST, 0)) << Ui::LastError();
    EXPECT_EQ(settingOn ? 0u : 1u, Ui::Menus().size());
    if (!settingOn) {
        // The conversation's menu is open at this point and has to be closed before the row can be
        // tapped.
        ASSERT_TRUE(Ui::Back());
    }
    ASSERT_TRUE(Ui::TapItem(LIST, 0)) << Ui::LastError();
    ASSERT_EQ(1u, RecordingScreen::opened.size());
    // The joined row's entry is compared in full, the 5 characters "14 []". For the conversation
    // only the leading form id is compared, as its arguments are covered by the HomeFormOpen
    // cases.
    EXPECT_EQ(settingOn ? "14 []" : "2", RecordingScreen::opened[0].substr(0, settingOn ? 5 : 1));
}

INSTANTIATE_TEST_SUITE_P(Setting, HomeFormJoined, ::testing::Bool());

TEST_F(HomeFormTest, TheDebugCodeTogglesDebugModeAndLeavesTheListAsItWas)
{
    StoreThreeConversations();
    OpenHome();
    // Remembered rather than assumed, so the test holds whichever value the setting starts with.
    const bool before = SettingsStore::GetInstance()->IsDebugModeEnabled();
    ASSERT_TRUE(Ui::TapFooterItem(2)) << Ui::LastError();
    ASSERT_TRUE(Ui::Type(SEARCH, "20486")) << Ui::LastError();
    // Taken after typing and before confirming, so the comparison below isolates what the keypad
    // action does to the list. Search mode must also stay on, unlike after confirming an empty
    // search.
    const int shown = List()->GetItemCount();
    ASSERT_TRUE(Ui::KeypadAction(SEARCH)) << Ui::LastError();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_NE(before, SettingsStore::GetInstance()->IsDebugModeEnabled());
    EXPECT_EQ(shown, List()->GetItemCount());
    EXPECT_TRUE(Home()->IsSearchMode());
}

// Typing a letter and erasing it empties the bar after a filter has already run, so the final 3
// also shows that the filter's effect is gone.
TEST_F(HomeFormTest, AConfirmedEmptySearchLeavesSearchMode)
{
    StoreThreeConversations();
    OpenHome();
    ASSERT_TRUE(Ui::TapFooterItem(2)) << Ui::LastError();
    ASSERT_TRUE(Ui::Type(SEARCH, "x")) << Ui::LastError();
    ASSERT_TRUE(Ui::Backspace(SEARCH)) << Ui::LastError();
    ASSERT_TRUE(Ui::KeypadAction(SEARCH)) << Ui::LastError();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_FALSE(Home()->IsSearchMode());
    EXPECT_EQ(3, List()->GetItemCount());
}

// Checks the rotation three ways: the form's reported orientation, the rectangle of a row element,
// and a row count that stays at 3.
TEST_F(HomeFormTest, TurningThePhoneLaysTheRowsOutForLandscape)
{
    StoreThreeConversations();
    OpenHome();
    Ui::Rotate(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(Osp::Ui::ORIENTATION_STATUS_LANDSCAPE, Home()->GetOrientationStatus());
    // The read row's name takes the wide landscape rectangle.
    EXPECT_NE(std::string::npos, Rows().find("element 100 (105,3,550,51)")) << Ui::Snapshot();
    EXPECT_EQ(3, List()->GetItemCount());
    EXPECT_TRUE(Ui::Png(std::string(TOLVO_TEST_OUTPUT_DIR) + "/home_landscape.png")) << Ui::LastError();
}

TEST_F(HomeFormTest, ComingToTheForegroundShowsLoadingForTwoSeconds)
{
    StoreThreeConversations();
    OpenHome();
    // Calls the handler directly instead of sending the application to the background and back.
    Home()->OnUpdateListView();
    EXPECT_TRUE(Home()->IsWaitPopupShown());
    EXPECT_NE(std::string::npos, Ui::Snapshot().find("Loading...")) << Ui::Snapshot();
    // Tests both sides of the limit: one millisecond before WAIT_POPUP_MS the popup is still up,
    // and on the next millisecond it is gone. The clock is advanced by hand, so the test does not
    // wait in real time.
    pal::test::AdvanceClock(HomeForm::WAIT_POPUP_MS - 1);
    EXPECT_TRUE(Home()->IsWaitPopupShown());
    pal::test::AdvanceClock(1);
    EXPECT_FALSE(Home()->IsWaitPopupShown());
}

}  // namespace
