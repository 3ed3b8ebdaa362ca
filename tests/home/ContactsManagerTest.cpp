// The contact lists: how the address book and the stored matches combine, the lookups, joins and
// leaves from the stream and from screens, photos, and address-book events.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContactsFixture.h"
#include "common/DataManager.h"
#include "common/TolvoConfiguration.h"
#include "network/RegisteredNumbersStreamBody.h"
#include "network/UnregisteredNumbersStreamBody.h"
#include "notification/NotificationHandle.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/graphics/Bitmap.h"
#include "pal/media/Image.h"
#include "pal/social/Contact.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/AddressbookEditor.h"
#include "pal/test/Clock.h"
#include "pal/test/Faults.h"

using Osp::Base::String;

namespace {

// Counts the two kinds of refresh separately. Tests keep it on the stack while the manager
// outlives them, so they must unset it before returning.
class RefreshCounter : public ContactsManager::IScreenRefresher {
public:
    void RefreshContactScreens() override { ++contactScreens; }
    void RefreshHomeScreen() override { ++homeScreen; }
    int contactScreens = 0;
    int homeScreen = 0;
};

std::unique_ptr<Osp::Base::ByteBuffer> Bytes(const std::string& text)
{
    auto buffer = std::make_unique<Osp::Base::ByteBuffer>();
    // The size leaves out the string's terminating zero, so the parser gets exactly the JSON text.
    EXPECT_EQ(E_SUCCESS, buffer->Construct(reinterpret_cast<const pal::base::byte*>(text.data()), 0,
                                           static_cast<int>(text.size()), static_cast<int>(text.size())));
    return buffer;
}

RegisteredNumbersStreamBody Registered(const std::string& json)
{
    RegisteredNumbersStreamBody body;
    // The temporary buffer is gone after this statement; the body is used later without it.
    EXPECT_EQ(E_SUCCESS, body.Construct(*Bytes(json)));
    return body;
}

class ContactsManagerTest : public ContactsFixture {
protected:
    // Makes no manager, so a test can still store rows or swap the book before its first
    // GetInstance().
    void SetUp() override
    {
        UseBook("book.vcf");
        // Uploads started by address-book events go nowhere: nothing listens on port 1.
        for (const char* key : {"server.0.api_host", "server.1.api_host", "server.2.api_host"}) {
            pal::system::DeviceModel::GetInstance().SetSetting(String(key), String(L"https://127.0.0.1:1"));
        }
    }
};

// Each case stores rows, makes a new manager and compares its three lists. Rows are tied to
// contacts by record id, not by number.
TEST_F(ContactsManagerTest, BuildCombinesTheBookWithTheStoredRows)
{
    struct Row {
        const char* name;  // whose record id; "?" for an id no contact has
        const char* phone;
        bool isTolvo;
    };
    struct Case {
        const char* title;
        std::vector<Row> rows;
        std::vector<std::string> users;
        std::vector<std::string> others;
        std::vector<std::string> anaNumbers;
    };
    // The whole book in its own order; the tests index into it, with Ana at 0, Bruno at 1 and
    // Carla at 2.
    const std::vector<std::string> everyone = {"Ana Lima", "Bruno Reis", "Carla Souza", "Dan Shared", "Empty Number"};
    // In the second case Ana's two rows make one user with two numbers, the row of an unknown id
    // adds nobody, and Carla's row marked false leaves her with the others. In the third, Dan's
    // row is stored before Bruno's, yet Bruno is listed first as in the book. Dan's number is
    // Ana's as well, but the row carries Dan's id, so Ana stays a non-user.
    const Case cases[] = {
        {"no rows", {}, {}, everyone, {}},
        {"two rows of one contact, a row of nobody, a non-user row",
         {{"Ana Lima", "5511999990001", true},
          {"?", "4400000", true},
          {"Carla Souza", "442079460958", false},
          {"Ana Lima", "551133330000", true}},
         {"Ana Lima"},
         {"Bruno Reis", "Carla Souza", "Dan Shared", "Empty Number"},
         {"5511999990001", "551133330000"}},
        {"users keep the book's order",
         {{"Dan Shared", "5511999990001", true}, {"Bruno Reis", "5511988880003", true}},
         {"Bruno Reis", "Dan Shared"},
         {"Ana Lima", "Carla Souza", "Empty Number"},
         {}},
    };
    const auto ids = RecordIds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Removes the rows of the previous case, which share the same database.
        ASSERT_EQ(E_SUCCESS, DataManager::GetInstance()->DeleteContacts(true, String()));
        for (const Row& row : c.rows) {
            StoreRow(std::string(row.name) == "?" ? 9999 : ids.at(row.name), row.phone, "x", row.isTolvo);
        }
        // The lists are built when the manager is made, so the old one has to go before the new
        // rows show.
        ContactsManager::DestroyInstance();
        ContactsManager* manager = ContactsManager::GetInstance();
        EXPECT_EQ(everyone, Names(manager->GetAllContacts()));
        EXPECT_EQ(c.users, Names(manager->GetTolvoContacts()));
        EXPECT_EQ(c.others, Names(manager->GetNonTolvoContacts()));
        EXPECT_EQ(c.anaNumbers, ServiceNumbers(manager->GetAllContacts()[0]));
        for (const UserContact& contact : manager->GetAllContacts()) {
            // The status held in the contact has to agree with the list it is in, as the two could
            // drift apart.
            const bool user = std::find(c.users.begin(), c.users.end(), contact.GetDisplayName().ToStdString()) !=
                              c.users.end();
            EXPECT_EQ(user ? UserContact::TOLVO_USER : UserContact::NON_TOLVO_USER, contact.GetTolvoStatus());
        }
    }
}

TEST_F(ContactsManagerTest, AnEmptyBookGivesEmptyLists)
{
    // Replaces the book from SetUp, which works because no manager has been made yet.
    UseBook("empty.vcf");
    ContactsManager* manager = ContactsManager::GetInstance();
    // An empty book is a success with nothing in it, not an error.
    EXPECT_EQ(E_SUCCESS, manager->buildAllContactsList());
    EXPECT_TRUE(manager->GetAllContacts().empty());
    EXPECT_TRUE(manager->GetTolvoContacts().empty());
    EXPECT_TRUE(manager->GetNonTolvoContacts().empty());
}

TEST_F(ContactsManagerTest, NumbersAndAddressesComePreferredFirst)
{
    ContactsManager* manager = ContactsManager::GetInstance();
    const ContactList& all = manager->GetAllContacts();
    ASSERT_EQ(5u, all.size());
    EXPECT_EQ("Ana Lima", all[0].GetDisplayName().ToStdString()) << "trimmed";
    // The numbers keep the spelling of the book, spaces and dashes included; the service's form is
    // held separately.
    EXPECT_EQ((std::vector<std::string>{"+55 11 99999-0001", "+55 11 3333-0000"}), ToStrings(all[0].GetPhoneNumbers()));
    EXPECT_EQ((std::vector<std::string>{"011 98888-0003", "011 98888-0002"}), ToStrings(all[1].GetPhoneNumbers()))
        << "the later mobile number before the earlier";
    EXPECT_EQ((std::vector<std::string>{"e2@x.org", "e@x.org", "w@x.org"}), ToStrings(all[4].GetEmails()));
}

// Covers three lookups: by service number, by number as written in the book, and by record id.
TEST_F(ContactsManagerTest, Lookups)
{
    const auto ids = RecordIds();
    StoreRow(ids.at("Ana Lima"), "5511999990001", "+55 11 99999-0001", true);
    StoreRow(ids.at("Ana Lima"), "551133330000", "+55 11 3333-0000", true);
    StoreRow(ids.at("Carla Souza"), "442079460958", "+44 20 7946 0958", false);
    ContactsManager* manager = ContactsManager::GetInstance();

    struct Case {
        const char* number;
        const char* found;  // nullptr: nobody
    };
    // Carla is found although her row says she is not a user, so a result from this lookup does
    // not prove that the contact is one.
    const Case service[] = {
        {"5511999990001", "Ana Lima"},     // primary service number
        {"551133330000", "Ana Lima"},      // further service number
        {"442079460958", "Carla Souza"},  // a non-user, through the stored row
        {"4400000", nullptr},
        {"", nullptr},
        {"5511999990", nullptr},  // exact text only
    };
    for (const Case& c : service) {
        SCOPED_TRACE(c.number);
        const UserContact* contact = manager->GetTolvoContact(String(c.number));
        EXPECT_EQ(c.found != nullptr, contact != nullptr);
        // A failed EXPECT does not stop the test, so the pointer is checked again before it is
        // used.
        if (contact != nullptr && c.found != nullptr) {
            EXPECT_EQ(c.found, contact->GetDisplayName().ToStdString());
        }
    }
    // The comparison is by text: "+442079460958" has the same digits as Carla's "+44 20 7946 0958"
    // but lacks the spaces, so it finds nobody.
    const Case book[] = {
        {"+55 11 3333-0000", "Ana Lima"},
        {"+55 11 99999-0001", "Ana Lima"},  // shared with Dan: the first in book order
        {"011 98888-0002", "Bruno Reis"},
        {"+442079460958", nullptr},
        {"", nullptr},  // although a contact has an empty number
    };
    for (const Case& c : book) {
        SCOPED_TRACE(c.number);
        const UserContact* contact = manager->GetContact(String(c.number));
        EXPECT_EQ(c.found != nullptr, contact != nullptr);
        if (contact != nullptr && c.found != nullptr) {
            EXPECT_EQ(c.found, contact->GetDisplayName().ToStdString());
        }
    }
    for (const auto& [name, id] : ids) {
        const UserContact* contact = manager->GetContact(id);
        ASSERT_NE(nullptr, contact);
        EXPECT_EQ(name, contact->GetDisplayName().ToStdString());
    }
    EXPECT_EQ(nullptr, manager->GetContact(9999LL));
}

TEST_F(ContactsManagerTest, JoinsAndLeavesChangeTheListsAndRefreshTheScreens)
{
    RefreshCounter refresher;
    ContactsManager* manager = ContactsManager::GetInstance();
    manager->SetScreenRefresher(&refresher);

    // Only the first holder in book order becomes a user; Dan stays among the others despite
    // having the same number.
    manager->AddTolvoContact(String(L"+55 11 99999-0001"), String(L"5511999990001"));  // Ana and Dan share it
    EXPECT_EQ((std::vector<std::string>{"Ana Lima"}), Names(manager->GetTolvoContacts()));
    // Ana is a user already, so this number is added behind her primary one rather than replacing
    // it.
    manager->AddTolvoContact(String(L"+55 11 3333-0000"), String(L"551133330000"));
    manager->AddTolvoContact(String(L"+55 11 3333-0000"), String(L"551133330000"));  // nothing new
    EXPECT_EQ((std::vector<std::string>{"5511999990001", "551133330000"}), ServiceNumbers(manager->GetAllContacts()[0]));
    manager->AddTolvoContact(String(L""), String(L"123"));  // joins nobody
    EXPECT_EQ(1u, manager->GetTolvoContacts().size());

    manager->RemoveTolvoContact(String(L"551133330000"));  // only a further number: stays
    EXPECT_EQ((std::vector<std::string>{"Ana Lima"}), Names(manager->GetTolvoContacts()));
    // Leaving with the primary number ends the membership altogether: the contact drops out of the
    // users and keeps no service number, neither primary nor further.
    manager->RemoveTolvoContact(String(L"5511999990001"));
    EXPECT_TRUE(manager->GetTolvoContacts().empty());
    EXPECT_TRUE(ServiceNumbers(manager->GetAllContacts()[0]).empty());
    // Four joins and two leaves make six. The repeated join, the one that matches nobody and the
    // leave that keeps Ana in the list are counted as well, so a refresh follows the call and not
    // an actual change.
    EXPECT_EQ(6, refresher.contactScreens);
    // Direct joins and leaves do not touch the home screen; the stream test below sees a refresh
    // there.
    EXPECT_EQ(0, refresher.homeScreen);
    // The counter is about to go out of scope while the manager lives on until the fixture's
    // destructor.
    manager->SetScreenRefresher(nullptr);
}

TEST_F(ContactsManagerTest, JoinsAndLeavesOutliveARebuild)
{
    const auto ids = RecordIds();
    // Bruno starts as a user by a stored row, so his leave contradicts the database; Carla has no
    // row, so her join goes beyond it.
    StoreRow(ids.at("Bruno Reis"), "5511988880003", "011 98888-0003", true);
    ContactsManager* manager = ContactsManager::GetInstance();
    manager->AddTolvoContact(String(L"+44 20 7946 0958"), String(L"442079460958"));
    manager->RemoveTolvoContact(String(L"5511988880003"));
    // The rebuild reads a row that still calls Bruno a user and finds none for Carla. The joins
    // and leaves kept in memory have to win over both.
    ASSERT_EQ(E_SUCCESS, manager->buildAllContactsList());
    EXPECT_EQ((std::vector<std::string>{"Carla Souza"}), Names(manager->GetTolvoContacts()));
    EXPECT_EQ((std::vector<std::string>{"442079460958"}), ServiceNumbers(manager->GetAllContacts()[2]));
    EXPECT_TRUE(ServiceNumbers(manager->GetAllContacts()[1]).empty());
    EXPECT_EQ((std::vector<std::string>{std::to_string(ids.at("Bruno Reis")) + "|5511988880003|011 98888-0003|1"}),
              StoredRows())
        << "the stored rows change only with an upload reply";
}

TEST_F(ContactsManagerTest, StreamJoinsNotifyUnderTheContactsNameOrTheNumber)
{
    const auto ids = RecordIds();
    StoreRow(ids.at("Carla Souza"), "442079460958", "+44 20 7946 0958", false);
    RefreshCounter refresher;
    ContactsManager* manager = ContactsManager::GetInstance();
    manager->SetScreenRefresher(&refresher);

    // One number belongs to a contact and the other to nobody in the book. The second adds no
    // contact to the lists but still gives a notification.
    manager->RegisterNumber(Registered(
        R"({"registered_numbers":[{"original_number":"+44 20 7946 0958","canonized_number":"442079460958"},)"
        R"({"original_number":"+1 555","canonized_number":"1555"}]})"));
    EXPECT_EQ((std::vector<std::string>{"Carla Souza"}), Names(manager->GetTolvoContacts()));
    // Two numbers joined, yet the home screen is refreshed once, for the message as a whole.
    EXPECT_EQ(1, refresher.homeScreen);
    NotificationVector* list = NotificationHandle::GetInstance()->GetListNotiNewContacts();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2u, list->size());
    // Keyed by number, so the check does not depend on the order of the notifications.
    std::map<std::string, std::string> messages;
    for (const NotificationType& n : *list) {
        EXPECT_FALSE(n.getRead());
        messages[n.getContactPhoneNumber().ToStdString()] = n.getNotificationMessage().ToStdString();
        // Without a contact the number itself, 1555, stands in for the name.
        EXPECT_EQ(n.getContactPhoneNumber() == String(L"1555") ? "1555" : "Carla Souza",
                  n.getContactNameNoti().ToStdString());
    }
    EXPECT_EQ("Carla Souza has joined Tolvo. Send a free message!", messages["442079460958"]);
    EXPECT_EQ("1555 has joined Tolvo. Send a free message!", messages["1555"]);
    EXPECT_EQ(2, NotificationHandle::GetInstance()->GetUnreadNotificationsCount());

    UnregisteredNumbersStreamBody left;
    // A leave carries just the service's form of the number, without the original spelling a join
    // has. The unknown 1555 comes first and must not keep Carla from being removed.
    ASSERT_EQ(E_SUCCESS, left.Construct(*Bytes(R"({"unregistered_numbers":["1555","442079460958"]})")));
    manager->UnregisterNumber(left);
    EXPECT_TRUE(manager->GetTolvoContacts().empty());
    manager->SetScreenRefresher(nullptr);
}

TEST_F(ContactsManagerTest, RecordEventsOfOtherTypesChangeNothing)
{
    ContactsManager* manager = ContactsManager::GetInstance();
    pal::social::RecordId id = 0;
    // An empty contact is enough here: the point is that the book changes and sends its event.
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Add(Osp::Social::Contact(), id));
    ASSERT_TRUE(pal::test::RunUntilIdle());  // the contact event: rebuilt (the upload it starts fails offline)
    const std::size_t count = manager->GetAllContacts().size();
    // The five contacts of the fixture plus the one just added.
    EXPECT_EQ(6u, count);

    // The contact is now gone from the book, but its event has not been delivered since the loop
    // is not run again. The lists still hold six, and any rebuild from here on would show up as
    // five.
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Remove(id));
    // Allocated on the heap because the handler takes over both lists. One holds a contact, so
    // that freeing the elements is covered too.
    auto* changed = new Osp::Base::Collection::ArrayList();
    auto* removed = new Osp::Base::Collection::ArrayList();
    (void)removed->Add(new Osp::Social::Contact());
    Osp::Social::Contact record;
    manager->OnRecordChangedN(Osp::Social::RECORD_EVENT_TYPE_REMOVED, Osp::Social::RECORD_TYPE_CATEGORY, record, changed,
                              removed);  // the lists are freed (the sanitizer checks)
    // Still six: a category event must not trigger a rebuild.
    EXPECT_EQ(count, manager->GetAllContacts().size());
}

TEST_F(ContactsManagerTest, WhileTheRowsCannotBeReadNothingIsUploaded)
{
    (void)DataManager::GetInstance();
    (void)TolvoConfiguration::GetInstance();
    // The two singletons above are made first, so that statements run during their own creation do
    // not use up the failure meant for the manager.
    pal::test::FailNextDatabaseStatement(E_DATABASE, 2);
    ContactsManager* manager = ContactsManager::GetInstance();
    // The book itself is readable, but with the rows unread the manager shows no contacts rather
    // than a book in which nobody is a user.
    EXPECT_TRUE(manager->GetAllContacts().empty());
    // Refused on the spot, before any request is made, because the lists do not reflect the book
    // at this point.
    EXPECT_EQ(E_INVALID_STATE, manager->ShareAddrbook());
    // The state is not final: one successful build brings back the five contacts.
    ASSERT_EQ(E_SUCCESS, manager->buildAllContactsList());
    EXPECT_EQ(5u, manager->GetAllContacts().size());
}

void WritePicture(const char* devicePath, int width, int height)
{
    // Nothing is drawn, because the tests look at width and height alone.
    pal::graphics::Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(pal::graphics::Dimension(width, height),
                                          pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    pal::media::Image image;
    ASSERT_EQ(E_SUCCESS, image.Construct());
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, pal::media::IMG_FORMAT_PNG, String(devicePath), true));
}

TEST_F(ContactsManagerTest, PhotosAreFittedToTheirBox)
{
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    };
    // The box is 50 by 50 and the proportions are kept. 100x40 is halved to 50x20, 30x60 is
    // limited by its height and becomes 25x50, and the smaller 20x10 is enlarged to 50x25. For
    // 300x7 the height would be 7 * 50 / 300, about 1.17, and ends as 1.
    const Case cases[] = {{100, 40, 50, 20}, {30, 60, 25, 50}, {20, 10, 50, 25}, {50, 50, 50, 50}, {300, 7, 50, 1}};
    ContactsManager* manager = ContactsManager::GetInstance();
    // A copy, not a reference into the manager's list, which a rebuild replaces.
    UserContact ana = manager->GetAllContacts()[0];
    // A missing file is reported and ends nothing: the same contact takes the pictures that
    // follow.
    EXPECT_EQ(E_FILE_NOT_FOUND, ana.SetPhoto(String(L"/Home/none.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WritePicture("/Home/photo.png", c.width, c.height);
        ASSERT_EQ(E_SUCCESS, ana.SetPhoto(String(L"/Home/photo.png")));
        // GetPhotoN hands over the bitmap, so the caller has to free it.
        std::unique_ptr<pal::graphics::Bitmap> photo(ana.GetPhotoN());
        ASSERT_NE(nullptr, photo);
        EXPECT_EQ(c.fittedWidth, photo->GetWidth());
        EXPECT_EQ(c.fittedHeight, photo->GetHeight());
    }
    // The photo went to the address book: after the rebuild the event starts, the new lists have it.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Read from the manager again, since the copy in ana would not show whether the photo came
    // back from the book.
    std::unique_ptr<pal::graphics::Bitmap> stored(manager->GetAllContacts()[0].GetPhotoN());
    ASSERT_NE(nullptr, stored);
    // The last picture set was 300x7, so the book has to hold its 50x1 version.
    EXPECT_EQ(50, stored->GetWidth());
    EXPECT_EQ(1, stored->GetHeight());
}

}  // namespace
