// The address book over a vCard file of the device: reading the cards, stable record ids, change
// events, thumbnails and writing back.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/base/collection/ArrayList.h"
#include "pal/graphics/Bitmap.h"
#include "pal/media/Image.h"
#include "pal/social/Addressbook.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/AddressbookEditor.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using namespace pal;
using namespace pal::social;
using pal::base::String;
using pal::base::collection::IList;

namespace {

// Binary mode keeps the CRLF line ends that the edits below search for. A file that cannot be
// opened gives an empty string, not a failure.
std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteHostFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Tests edit the returned string and write it to the device, so the file in the data folder stays
// as it is.
std::string Fixture(const char* name)
{
    return ReadHostFile(std::string(TOLVO_TEST_DATA_DIR) + "/home/" + name);
}

// A contact reduced to plain values, still valid after the contact is deleted. Phones and emails
// are pairs of type and text in the order the contact lists them.
struct Card {
    RecordId id = INVALID_RECORD_ID;
    std::string name;
    std::vector<std::pair<int, std::string>> phones;
    std::vector<std::pair<int, std::string>> emails;
    bool hasThumbnail = false;
};

// Copies one contact into a Card. The methods ending in N hand their result to the caller:
// unique_ptr frees the list or bitmap itself, while the elements of a list have to be deleted
// through RemoveAll(true). A null list leaves the vector empty.
Card Describe(const Contact& contact)
{
    Card card;
    card.id = contact.GetRecordId();
    String name;
    EXPECT_EQ(E_SUCCESS, contact.GetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, name));
    card.name = name.ToStdString();
    std::unique_ptr<IList> phones(contact.GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    for (int i = 0; phones && i < phones->GetCount(); ++i) {
        auto* number = static_cast<PhoneNumber*>(phones->GetAt(i));
        card.phones.emplace_back(number->GetType(), number->GetPhoneNumber().ToStdString());
    }
    if (phones) {
        phones->RemoveAll(true);
    }
    std::unique_ptr<IList> emails(contact.GetValuesN(CONTACT_MPROPERTY_ID_EMAILS));
    for (int i = 0; emails && i < emails->GetCount(); ++i) {
        auto* email = static_cast<Email*>(emails->GetAt(i));
        card.emails.emplace_back(email->GetType(), email->GetEmail().ToStdString());
    }
    if (emails) {
        emails->RemoveAll(true);
    }
    std::unique_ptr<pal::graphics::Bitmap> thumbnail(contact.GetThumbnailN());
    card.hasThumbnail = thumbnail != nullptr;
    return card;
}

// Every contact of the book, in its order.
std::vector<Card> ReadBook(const Addressbook& book)
{
    std::vector<Card> cards;
    const int count = book.GetContactCount();
    // The count is -1 for a book that was not constructed and 0 for an empty one. Both stop here,
    // because GetContactsN refuses a count of 0 with E_INVALID_ARG.
    if (count <= 0) {
        return cards;
    }
    // Page 1 with a page size equal to the count brings the whole book in one call; five cards are
    // asked for as (1, 5).
    std::unique_ptr<IList> list(book.GetContactsN(1, count));
    if (!list) {
        ADD_FAILURE() << "no list";
        return cards;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        cards.push_back(Describe(*static_cast<Contact*>(list->GetAt(i))));
    }
    list->RemoveAll(true);
    return cards;
}

// The size of the thumbnail of the contact at a position (from 1); (-1, -1) without one.
std::pair<int, int> ThumbnailSize(const Addressbook& book, int position)
{
    // With a page size of 1 the page number is the position: page 3 holds just the third contact.
    std::unique_ptr<IList> list(book.GetContactsN(position, 1));
    if (!list || list->GetCount() != 1) {
        ADD_FAILURE() << "no contact at " << position;
        return {-1, -1};
    }
    // The bitmap belongs to the caller apart from the contact, so it is still readable after the
    // contact is deleted below.
    std::unique_ptr<pal::graphics::Bitmap> photo(static_cast<Contact*>(list->GetAt(0))->GetThumbnailN());
    list->RemoveAll(true);
    return photo ? std::pair<int, int>(photo->GetWidth(), photo->GetHeight()) : std::pair<int, int>(-1, -1);
}

std::vector<RecordId> Ids(const std::vector<Card>& cards)
{
    std::vector<RecordId> ids;
    for (const Card& card : cards) {
        ids.push_back(card.id);
    }
    return ids;
}

// Keeps events as values for a test to check once the event loop has run. Tests declare it before
// the book, so it is destroyed after the book that was given its pointer.
class EventRecorder : public IRecordEventListener {
public:
    struct Event {
        RecordEventType type;
        RecordType recordType;
        RecordId id;
        std::string name;
        // Here and in removed, -1 stands for a null list, to tell it from an empty one.
        int changed;
        int removed;
    };

    // Takes over both lists and has to free them, elements first. The record is borrowed, so its
    // id and name are copied out. The cast to Contact is unchecked, which fits tests that change
    // nothing but contacts.
    void OnRecordChangedN(RecordEventType eventType, RecordType recordType, Record& record, IList* changed,
                          IList* removed) override
    {
        String name;
        (void)static_cast<Contact&>(record).GetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, name);
        events.push_back({eventType, recordType, record.GetRecordId(), name.ToStdString(),
                          changed ? changed->GetCount() : -1, removed ? removed->GetCount() : -1});
        for (IList* list : {changed, removed}) {
            if (list != nullptr) {
                list->RemoveAll(true);
                delete list;
            }
        }
    }

    std::vector<Event> events;
};

// Builds a contact in memory, with the numbers in the order given. It is in no book until
// AddressbookEditor::Add stores it; UpdateContact answers E_OBJ_NOT_FOUND before that.
Contact MakeContact(const char* name, std::vector<std::pair<PhoneNumberType, const char*>> phones)
{
    Contact contact;
    EXPECT_EQ(E_SUCCESS, contact.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, String(name)));
    for (const auto& [type, number] : phones) {
        EXPECT_EQ(E_SUCCESS, contact.AddPhoneNumber(PhoneNumber(type, String(number))));
    }
    return contact;
}

// A picture file of the given size on the device.
void WritePicture(const char* devicePath, int width, int height)
{
    // An ASSERT returns from this helper alone, so after a failure here the calling test still
    // runs on.
    pal::graphics::Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(pal::graphics::Dimension(width, height),
                                          pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    pal::media::Image image;
    ASSERT_EQ(E_SUCCESS, image.Construct());
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, pal::media::IMG_FORMAT_PNG, String(devicePath), true));
}

// Points the device at another file and back, so the book is read from disk again as at a new start.
void ReloadFromDisk()
{
    auto& model = pal::system::DeviceModel::GetInstance();
    model.SetSetting(String("AddressBookFile"), String("other.vcf"));
    // Constructing a book under the other name is what makes the switch take effect. The next
    // Construct after the name is put back then reads addressbook.vcf anew.
    Addressbook other;
    ASSERT_EQ(E_SUCCESS, other.Construct());
    model.SetSetting(String("AddressBookFile"), String("addressbook.vcf"));
}

// Each test gets its own fixture object and so its own TestDevice. The book lies at the device
// root under the name that ReloadFromDisk puts back; a test that skips UseFixture starts without
// the file.
class AddressbookTest : public ::testing::Test {
protected:
    std::string BookPath() const { return m_device.Root() + "/addressbook.vcf"; }
    void UseFixture(const char* name) { WriteHostFile(BookPath(), Fixture(name)); }

    pal::test::TestDevice m_device;
};

TEST_F(AddressbookTest, ReadsEveryCardOfTheFixtureInOrder)
{
    UseFixture("contacts.vcf");
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct());
    const std::vector<Card> cards = ReadBook(book);
    // Stops on a wrong count, since the loop below indexes the five expected entries by card
    // position.
    ASSERT_EQ(5u, cards.size());

    struct Expected {
        const char* name;
        std::vector<std::pair<int, std::string>> phones;
        std::vector<std::pair<int, std::string>> emails;
        bool hasThumbnail;
    };
    const Expected expected[] = {
        {"Alice Martin",
         {{PHONENUMBER_TYPE_HOME, "+1 555 0100"}, {PHONENUMBER_TYPE_MOBILE, "+15550101"}},
         {{EMAIL_TYPE_WORK, "alice@work.example"}, {EMAIL_TYPE_PERSONAL, "alice@home.example"}},
         false},
        // vCard 2.1 bare types; no FN, so the name comes from N.
        {"Bola Okafor",
         {{PHONENUMBER_TYPE_MOBILE, "0044 7700 900123"}, {PHONENUMBER_TYPE_HOME_FAX, "020 7946 0000"}},
         {},
         false},
        // Blanks kept as stored; a folded inline photo.
        {"  Chlo\u00e9 Dubois-Lef\u00e8vre  ", {{PHONENUMBER_TYPE_OTHER, "+33 6 12 34 56 78"}},
         {{EMAIL_TYPE_OTHER, "chloe@example.org"}}, true},
        // Escapes, a quoted type list and a tel: URI.
        {"Smith, Dan; Jr.", {{PHONENUMBER_TYPE_MOBILE, "+1-202-555-0199"}}, {}, false},
        {"No Number", {}, {{EMAIL_TYPE_OTHER, "nonumber@example.net"}}, false},
    };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].name, cards[i].name);
        EXPECT_EQ(expected[i].phones, cards[i].phones);
        EXPECT_EQ(expected[i].emails, cards[i].emails);
        EXPECT_EQ(expected[i].hasThumbnail, cards[i].hasThumbnail);
        EXPECT_GT(cards[i].id, 0);
    }
}

TEST_F(AddressbookTest, InlinePhotoDecodesAtItsSize)
{
    UseFixture("contacts.vcf");
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct());
    // Position 3 is the card with the folded photo. Its unequal sides would expose a swap of width
    // and height.
    EXPECT_EQ((std::pair<int, int>(100, 40)), ThumbnailSize(book, 3));
}

TEST_F(AddressbookTest, MissingFileIsAnEmptyBookAndPagesAreChecked)
{
    Addressbook book;
    // Without Construct the count is -1 and the list is null, with the reason in GetLastResult,
    // which has to be read before another call can replace it.
    EXPECT_EQ(-1, book.GetContactCount());
    EXPECT_EQ(nullptr, book.GetContactsN(1, 1));
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());
    ASSERT_EQ(E_SUCCESS, book.Construct());
    EXPECT_EQ(E_INVALID_STATE, book.Construct());
    EXPECT_EQ(0, book.GetContactCount());
    // A valid page without contacts gives an empty list; null is kept for errors.
    std::unique_ptr<IList> empty(book.GetContactsN(1, 10));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, empty->GetCount());
    // Pages count from 1 and hold at least one contact: (0, 1) and (-1, 5) fail on the page, (1,
    // 0) on the count.
    for (const auto& [page, count] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, 5}}) {
        EXPECT_EQ(nullptr, book.GetContactsN(page, count));
        EXPECT_EQ(E_INVALID_ARG, GetLastResult());
    }
}

TEST_F(AddressbookTest, RecordIdsSurviveAReloadAndEditsOfTheFile)
{
    UseFixture("contacts.vcf");
    std::vector<RecordId> before;
    {
        Addressbook book;
        ASSERT_EQ(E_SUCCESS, book.Construct());
        before = Ids(ReadBook(book));
    }
    ReloadFromDisk();
    {
        Addressbook book;
        ASSERT_EQ(E_SUCCESS, book.Construct());
        EXPECT_EQ(before, Ids(ReadBook(book)));
    }

    // A new card in front, and the card with a UID renamed: every known card keeps its id.
    std::string text = Fixture("contacts.vcf");
    const std::string renamed = "FN:Chlo\u00e9 Lef\u00e8vre\r\n";
    const std::size_t at = text.find("FN:  Chlo");
    // Replaces the whole FN line with its CRLF. If the line starts at 100 and its CRLF is at 130,
    // the length is 130 + 2 - 100 = 32; the new text brings its own CRLF.
    text.replace(at, text.find("\r\n", at) + 2 - at, renamed);
    text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed New\r\nTEL:+49 30 1234\r\nEND:VCARD\r\n" + text;
    WriteHostFile(BookPath(), text);
    // Takes in the rewritten file at once, without waiting for the file watch that another test
    // covers.
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Rescan());
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct());
    const std::vector<Card> cards = ReadBook(book);
    ASSERT_EQ(6u, cards.size());
    EXPECT_EQ("Zed New", cards[0].name);
    for (RecordId id : before) {
        EXPECT_LT(id, cards[0].id) << "a new card never takes an old id";
    }
    const std::vector<RecordId> after = Ids(cards);
    // Skips the new first card; the five known ones must match in order as well as in value.
    EXPECT_EQ(before, std::vector<RecordId>(after.begin() + 1, after.end()));
    // This card moved from index 2 to 3 behind the new one. Its id was matched above although its
    // name differs.
    EXPECT_EQ("Chlo\u00e9 Lef\u00e8vre", cards[3].name);
}

TEST_F(AddressbookTest, FileChangesAreAnnouncedLaterOncePerContact)
{
    UseFixture("contacts.vcf");
    EventRecorder recorder;
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct(&recorder));
    const std::vector<Card> before = ReadBook(book);

    // Alice's address changed, Chloe (a card with a UID) renamed, Bola removed, a card added.
    std::string text = Fixture("contacts.vcf");
    text.replace(text.find("alice@work.example"), std::string("alice@work.example").size(), "alice@new.example");
    // Drops the two leading blanks. The two trailing ones stay in the file, so the expected name
    // below ends with them.
    text.replace(text.find("FN:  Chlo"), std::string("FN:  Chlo").size(), "FN:Chlo");
    const std::size_t bola = text.find("BEGIN:VCARD\r\nVERSION:2.1");
    // END:VCARD is 9 bytes and its CRLF 2, so adding 11 erases through the end of that line.
    // Searching from bola passes over the END lines of earlier cards.
    text.erase(bola, text.find("END:VCARD\r\n", bola) + 11 - bola);
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve Added\r\nTEL;TYPE=CELL:+4420\r\nEND:VCARD\r\n";
    WriteHostFile(BookPath(), text);
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Rescan());
    EXPECT_TRUE(recorder.events.empty()) << "events come from the event loop, not from inside the change";
    ASSERT_TRUE(pal::test::RunUntilIdle());

    // Two changes, one removal and one addition. With four events and each of the four names found
    // below, no contact can have been announced twice.
    ASSERT_EQ(4u, recorder.events.size());
    // Keyed by name, because the order of the events is not part of this check.
    std::map<std::string, EventRecorder::Event> byName;
    for (const auto& event : recorder.events) {
        EXPECT_EQ(RECORD_TYPE_CONTACT, event.recordType);
        byName[event.name] = event;
    }
    struct Expected {
        const char* name;
        RecordEventType type;
        RecordId id;  // 0: a new id
        int changed;
        int removed;
    };
    // An added or changed contact comes in the changed list and a removed one in the removed list.
    // The other list must be empty and not null, which would be recorded as -1.
    const Expected expected[] = {
        {"Alice Martin", RECORD_EVENT_TYPE_CHANGED, before[0].id, 1, 0},
        {"Bola Okafor", RECORD_EVENT_TYPE_REMOVED, before[1].id, 0, 1},
        {"Chlo\u00e9 Dubois-Lef\u00e8vre  ", RECORD_EVENT_TYPE_CHANGED, before[2].id, 1, 0},
        {"Eve Added", RECORD_EVENT_TYPE_ADDED, 0, 1, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(1u, byName.count(e.name));
        const EventRecorder::Event& event = byName[e.name];
        EXPECT_EQ(e.type, event.type);
        if (e.id != 0) {
            EXPECT_EQ(e.id, event.id);
        }
        EXPECT_EQ(e.changed, event.changed);
        EXPECT_EQ(e.removed, event.removed);
    }

    // Reading the same file again announces nothing.
    recorder.events.clear();
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Rescan());
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(AddressbookTest, TheFileIsWatched)
{
    UseFixture("contacts.vcf");
    EventRecorder recorder;
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct(&recorder));
    std::string text = Fixture("contacts.vcf");
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Watched\r\nEND:VCARD\r\n";
    WriteHostFile(BookPath(), text);
    // No Rescan was called, so the event has to come from the watch. The loop runs until it
    // arrives or the limit ends the wait, and ASSERT keeps the lines below from indexing an empty
    // vector.
    ASSERT_TRUE(pal::test::RunUntil([&] { return !recorder.events.empty(); }, 10000));
    EXPECT_EQ("Watched", recorder.events[0].name);
    EXPECT_EQ(RECORD_EVENT_TYPE_ADDED, recorder.events[0].type);
}

TEST_F(AddressbookTest, EveryListeningBookHearsAnUpdateButNotOnceDestroyed)
{
    UseFixture("contacts.vcf");
    EventRecorder first;
    EventRecorder second;
    Addressbook writer;  // without a listener
    ASSERT_EQ(E_SUCCESS, writer.Construct());
    Addressbook listening;
    ASSERT_EQ(E_SUCCESS, listening.Construct(&first));
    // On the heap so it can be destroyed in mid-test, while its listener lives on and would still
    // record a late call.
    auto gone = std::make_unique<Addressbook>();
    ASSERT_EQ(E_SUCCESS, gone->Construct(&second));

    std::unique_ptr<IList> list(writer.GetContactsN(1, 1));
    // Copied out, as RemoveAll deletes the contact in the list. The copy keeps the record id that
    // the event is compared with below.
    Contact alice = *static_cast<Contact*>(list->GetAt(0));
    list->RemoveAll(true);
    ASSERT_EQ(E_SUCCESS, alice.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, String("Alice Updated")));
    ASSERT_EQ(E_SUCCESS, writer.UpdateContact(alice));
    gone.reset();  // its queued event must not arrive
    ASSERT_TRUE(pal::test::RunUntilIdle());
    ASSERT_EQ(1u, first.events.size());
    EXPECT_EQ(RECORD_EVENT_TYPE_CHANGED, first.events[0].type);
    EXPECT_EQ(alice.GetRecordId(), first.events[0].id);
    EXPECT_TRUE(second.events.empty());

    Contact stranger = MakeContact("Nobody", {});
    EXPECT_EQ(E_OBJ_NOT_FOUND, writer.UpdateContact(stranger));
}

TEST_F(AddressbookTest, ThumbnailBytesAreKeptAndWrittenBack)
{
    UseFixture("contacts.vcf");
    WritePicture("/Home/photo.png", 30, 60);
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct());
    std::unique_ptr<IList> list(book.GetContactsN(1, 1));
    Contact alice = *static_cast<Contact*>(list->GetAt(0));
    list->RemoveAll(true);

    // Two ways to fail, a missing file and a .png whose content is no picture. Neither may leave a
    // thumbnail on the contact.
    EXPECT_EQ(E_FILE_NOT_FOUND, alice.SetThumbnail(String("/Home/missing.png")));
    WriteHostFile(m_device.HostPath("/Home/text.png"), "not a picture");
    EXPECT_EQ(E_PARSING_FAILED, alice.SetThumbnail(String("/Home/text.png")));
    EXPECT_EQ(nullptr, alice.GetThumbnailN());
    ASSERT_EQ(E_SUCCESS, alice.SetThumbnail(String("/Home/photo.png")));
    // With the picture gone, the size checked at the end can come just from bytes that
    // SetThumbnail had already read, not from a remembered path.
    std::filesystem::remove(m_device.HostPath("/Home/photo.png"));
    ASSERT_EQ(E_SUCCESS, book.UpdateContact(alice));

    // Forces a read from disk, so the check covers what UpdateContact wrote and not contacts still
    // in memory.
    ReloadFromDisk();
    Addressbook reread;
    ASSERT_EQ(E_SUCCESS, reread.Construct());
    EXPECT_EQ((std::pair<int, int>(30, 60)), ThumbnailSize(reread, 1));
}

TEST_F(AddressbookTest, EditedContactsRoundTripThroughTheFile)
{
    EventRecorder recorder;
    Addressbook book;
    ASSERT_EQ(E_SUCCESS, book.Construct(&recorder));
    // In UTF-8 this is 5 + 40 + 10 + 40 = 95 bytes, more than one line of 75 can take, so the
    // writer has to fold it.
    const std::string longName = "Zo\u00eb " + std::string(40, 'x') + " \u00e9\u00e9\u00e9\u00e9 " + std::string(40, 'y');
    // Covers the characters that vCard escapes, a line break, a name that needs folding and an
    // empty name.
    const char* names[] = {"Comma, Semi; Back\\slash", "Line\nBreak", longName.c_str(), ""};
    std::vector<RecordId> ids;
    for (const char* name : names) {
        Contact contact = MakeContact(name, {{PHONENUMBER_TYPE_MOBILE, "+1;2,3"}, {PHONENUMBER_TYPE_WORK, "44"}});
        ASSERT_EQ(E_SUCCESS, contact.AddEmail(Email(EMAIL_TYPE_PERSONAL, String("a@b.c"))));
        RecordId id = INVALID_RECORD_ID;
        ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Add(contact, id));
        ids.push_back(id);
    }
    // Removes the last contact, so the indexes of names and ids still line up with the three cards
    // read back.
    ASSERT_EQ(E_SUCCESS, pal::test::AddressbookEditor::Remove(ids[3]));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Four additions and then one removal, which is therefore at index 4.
    ASSERT_EQ(5u, recorder.events.size());
    EXPECT_EQ(RECORD_EVENT_TYPE_REMOVED, recorder.events[4].type);

    ReloadFromDisk();
    Addressbook reread;
    ASSERT_EQ(E_SUCCESS, reread.Construct());
    const std::vector<Card> cards = ReadBook(reread);
    ASSERT_EQ(3u, cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(names[i], cards[i].name);
        EXPECT_EQ(ids[i], cards[i].id);
        const std::vector<std::pair<int, std::string>> phones = {{PHONENUMBER_TYPE_MOBILE, "+1;2,3"},
                                                                 {PHONENUMBER_TYPE_WORK, "44"}};
        EXPECT_EQ(phones, cards[i].phones);
        EXPECT_EQ((std::vector<std::pair<int, std::string>>{{EMAIL_TYPE_PERSONAL, "a@b.c"}}), cards[i].emails);
    }
    std::istringstream file(ReadHostFile(BookPath()));
    for (std::string line; std::getline(file, line);) {
        EXPECT_LE(line.size(), 76u) << "folded at 75 bytes plus the CR: " << line;
    }
}

}  // namespace
