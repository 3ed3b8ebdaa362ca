/*
 * Checks the message database layer against a real database, writing through one side and reading
 * through the other. Rows are planted with the fixture's InsertRow and Exec and read back through
 * DataManager, or written by DataManager and checked with plain SQL, so a mistake shared by a
 * write and its matching read still shows. The tests cover field round trips, how phone numbers
 * and tokens are matched, which rows count as drafts, separators or real messages, rollback after
 * a failing step, and the result codes. The last fixture removes the database file first and
 * expects failures throughout.
 */
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DatabaseFixture.h"
#include "common/DataManager.h"
#include "pal/base/DateTime.h"
#include "pal/test/LogCapture.h"

using Osp::Base::DateTime;
using Osp::Base::String;

namespace {

using Phones = std::set<std::string>;

// Owns what the reads append.
struct OwnedList {
    MessageObject::List list;
    ~OwnedList()
    {
        // The reads append raw pointers that the caller owns. Freeing them in a destructor also
        // covers an ASSERT that returns from the test early.
        for (MessageObject* m : list) {
            delete m;
        }
    }
};

// The same ownership for the rows that GetLastMessages appends; each holds a phone number and a
// message.
struct OwnedRows {
    std::vector<LastMessageObject*> rows;
    ~OwnedRows()
    {
        for (LastMessageObject* r : rows) {
            delete r;
        }
    }
};

// Compares the fields a stored message must bring back. The phone number is not among them,
// because it is passed beside the message, so tests check it separately. The coordinates go
// through EXPECT_EQ and must return exactly, not just nearly.
void ExpectSameStoredFields(const MessageObject& expected, const MessageObject& actual)
{
    EXPECT_EQ(expected.GetMessageId(), actual.GetMessageId());
    EXPECT_EQ(expected.GetMessageToken(), actual.GetMessageToken());
    EXPECT_EQ(expected.GetMessageSequence(), actual.GetMessageSequence());
    EXPECT_EQ(expected.GetMessageType(), actual.GetMessageType());
    EXPECT_EQ(expected.GetMessageStatus(), actual.GetMessageStatus());
    EXPECT_EQ(expected.GetMessageShareStatus(), actual.GetMessageShareStatus());
    EXPECT_EQ(expected.GetMessageText(), actual.GetMessageText());
    EXPECT_EQ(expected.GetMessageDate(), actual.GetMessageDate());
    EXPECT_EQ(expected.GetMessageLocationLatitude(), actual.GetMessageLocationLatitude());
    EXPECT_EQ(expected.GetMessageLocationLongitude(), actual.GetMessageLocationLongitude());
    EXPECT_EQ(expected.HasLocation(), actual.HasLocation());
    EXPECT_EQ(expected.HasImage(), actual.HasImage());
    EXPECT_EQ(expected.GetMediaUrl(), actual.GetMediaUrl());
    EXPECT_EQ(expected.GetLocalMediaPath(), actual.GetLocalMediaPath());
    EXPECT_EQ(expected.GetImgThumbnailStrHex(), actual.GetImgThumbnailStrHex());
}

// Adds short queries to the database fixture. Db() asks for the singleton at each use instead of
// keeping a pointer, so the instance is first requested when a test needs it.
class DataManagerTest : public DatabaseFixture {
public:
    DataManager& Db() { return *DataManager::GetInstance(); }

    // The phones whose rows satisfy the condition.
    Phones PhonesWhere(const std::string& condition)
    {
        // The condition is pasted into the SQL as it stands, so "1" selects every row. The set
        // folds several rows of one number into one entry: a number drops out of the result once
        // none of its rows match.
        std::vector<std::string> found =
            Column("SELECT ContactPhoneNumber FROM Messages WHERE " + condition);
        return Phones(found.begin(), found.end());
    }

    // Counts rows rather than numbers, so unlike PhonesWhere it notices when one of several rows
    // of the same number disappears.
    long long CountWhere(const std::string& condition)
    {
        return Scalar("SELECT count(*) FROM Messages WHERE " + condition);
    }
};

TEST_F(DataManagerTest, MessageWithEveryFieldSurvivesTheDatabase)
{
    // The text mixes UTF-8 characters of two, three and four bytes with both kinds of quotes,
    // which would break a statement built by joining strings. Picture type with uploading status
    // lets the same row be read by both GetConversationWith and GetUploadingMessages.
    MessageObject m = MakeMessage(MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_UPLOADING, 4711,
                                  "Ol\xC3\xA1, \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80 'quoted' \"double\"");
    // This is 2^64 - 1, which does not fit SQLite's signed 64-bit integers; the token comes back
    // unchanged only if it is kept as text.
    m.SetMessageToken("18446744073709551615");
    m.SetMessageShareStatus(MessageObject::SHARE_STATUS_SHARING);
    m.SetMessageLocation(true);
    m.SetMessageLocationLat(-33.868820);
    m.SetMessageLocationLong(-151.209296);
    m.SetHasImage(true);
    m.SetMediaUrl("http://files.example/get?id=1&b=%41");
    m.SetLocalMediaPath("/Media/Images/Tolvo_18446744073709551615.jpg");
    std::string hex;
    // Builds 20000 hex digits by repeating the sixteen digits, so a value cut off at some shorter
    // buffer size would fail the comparison.
    for (int i = 0; i < 20000; ++i) {
        hex += "0123456789ABCDEF"[i % 16];
    }
    m.SetImgThumbnailStrHex(String(hex));

    ASSERT_EQ(E_SUCCESS, Db().InsertMessage(m, "+5511987654321"));
    // InsertMessage writes the new row's id back into the message. The field comparison below
    // includes the id, so it relies on this.
    ASSERT_GT(m.GetMessageId(), 0);
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Messages WHERE ContactPhoneNumber = '+5511987654321'"));

    OwnedList conversation;
    ASSERT_EQ(E_SUCCESS, Db().GetConversationWith("+5511987654321", conversation.list));
    ASSERT_EQ(1u, conversation.list.size());
    ExpectSameStoredFields(m, *conversation.list.front());

    OwnedList uploading;
    ASSERT_EQ(E_SUCCESS, Db().GetUploadingMessages(uploading.list));
    ASSERT_EQ(1u, uploading.list.size());
    ExpectSameStoredFields(m, *uploading.list.front());
}

TEST_F(DataManagerTest, FailedInsertLeavesTheMessageUnstored)
{
    // The trigger makes SQLite refuse the insert, a way to reach the failure path with an intact
    // database. The message must keep id 0, since callers could otherwise take it for a stored
    // one.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON Messages BEGIN SELECT RAISE(ABORT, 'refused'); END");
    MessageObject m = MakeMessage(1, 2, 1, "lost?");
    EXPECT_NE(E_SUCCESS, Db().InsertMessage(m, "123"));
    EXPECT_EQ(0, m.GetMessageId());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Messages"));
}

TEST_F(DataManagerTest, IdsAreNeverReusedAfterADelete)
{
    MessageObject first = MakeMessage(1, 3, 1, "a");
    MessageObject second = MakeMessage(1, 3, 2, "b");
    ASSERT_EQ(E_SUCCESS, Db().InsertMessage(first, "123"));
    ASSERT_EQ(E_SUCCESS, Db().InsertMessage(second, "123"));
    // The row with the highest id is the one deleted, because plain SQLite row ids continue from
    // the largest id present and would hand the same number out again. An id still held elsewhere
    // would then point to a different message.
    ASSERT_EQ(E_SUCCESS, Db().DeleteMessage(second.GetMessageId()));
    MessageObject third = MakeMessage(1, 3, 3, "c");
    ASSERT_EQ(E_SUCCESS, Db().InsertMessage(third, "123"));
    EXPECT_GT(third.GetMessageId(), second.GetMessageId());
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Messages WHERE Id = " + std::to_string(first.GetMessageId())));
}

// Every stored number has one message (sequence 7) and one draft. Each operation is asked with a
// query number; the table says which stored numbers it must reach.
TEST_F(DataManagerTest, PhoneMatchingReachesExactlyTheIntendedConversations)
{
    // Two of the numbers contain % and _, the wildcards of SQL LIKE, to show that they are matched
    // as ordinary characters.
    const std::vector<std::string> stored = {"5511123", "123", "9123", "12_3", "%"};
    const Phones all(stored.begin(), stored.end());
    struct Case {
        std::string query;
        Phones suffix;  // operations matching numbers that end with the query
        Phones exact;   // operations matching the whole number
        Phones drafts;  // DeleteDraftMessages
    };
    const Phones endsIn123 = {"5511123", "123", "9123"};
    // "23" ends three stored numbers but equals none, so the suffix operations reach three and the
    // exact ones nothing; "12_3" ends in "_3" and stays out. As a LIKE pattern "1%3" would reach
    // 123 and others, yet it must reach none. The empty query reaches nothing except in
    // DeleteDraftMessages, where it stands for all drafts.
    const std::vector<Case> cases = {
        {"123", endsIn123, {"123"}, endsIn123},
        {"23", endsIn123, {}, endsIn123},
        {"5511123", {"5511123"}, {"5511123"}, {"5511123"}},
        {"12_3", {"12_3"}, {"12_3"}, {"12_3"}},
        {"_3", {"12_3"}, {}, {"12_3"}},
        {"1%3", {}, {}, {}},
        {"%", {"%"}, {"%"}, {"%"}},
        {"\\", {}, {}, {}},
        {"", {}, {}, all},
    };

    struct Operation {
        const char* name;
        bool exact;
        bool countOnly;
        std::function<Phones(DataManagerTest&, const std::string&)> run;
    };
    const std::vector<Operation> operations = {
        {"UpdateMessageStatusByPhone", false, false,
         [](DataManagerTest& t, const std::string& q) {
             MessageObject m = MakeMessage(2, MessageObject::MESSAGE_STATUS_READ, 7, "");
             EXPECT_EQ(E_SUCCESS, t.Db().UpdateMessageStatusByPhone(m, String(q)));
             // The rows start as unread, so those with status 9, the value of the read status, are
             // the ones the update reached.
             return t.PhonesWhere("Status = 9");
         }},
        {"UpdateConversationMediaPath", false, false,
         [](DataManagerTest& t, const std::string& q) {
             MessageObject m = MakeMessage(2, 10, 7, "");
             m.SetLocalMediaPath("/Media/Images/x.jpg");
             EXPECT_EQ(E_SUCCESS, t.Db().UpdateConversationMediaPath(m, String(q)));
             return t.PhonesWhere("LocalMediaPath = '/Media/Images/x.jpg'");
         }},
        {"SelectCountMessagesByPhoneAndSequence", false, true,
         [](DataManagerTest& t, const std::string& q) {
             int count = -1;
             EXPECT_EQ(E_SUCCESS, t.Db().SelectCountMessagesByPhoneAndSequence(String(q), 7, count));
             Phones counted;
             // The operation returns a number and no phones, so this makes that many distinct
             // entries: a count of 3 becomes {"0", "1", "2"}. With countOnly set, the caller
             // compares the sizes alone.
             for (int i = 0; i < count; ++i) {
                 counted.insert(std::to_string(i));
             }
             return counted;
         }},
        {"GetConversationWith", false, false,
         [](DataManagerTest& t, const std::string& q) {
             OwnedList out;
             EXPECT_EQ(E_SUCCESS, t.Db().GetConversationWith(String(q), out.list));
             Phones found;
             // Each row was planted with its phone number as the text, so the text tells which
             // conversation a message came from.
             for (MessageObject* m : out.list) {
                 found.insert(m->GetMessageText().ToStdString());
             }
             return found;
         }},
        {"DeleteConversation", true, false,
         [](DataManagerTest& t, const std::string& q) {
             // The difference between the numbers before and after gives what was deleted. Since a
             // stored number has a message and a draft, it counts as gone only when both rows are
             // removed.
             Phones before = t.PhonesWhere("1");
             EXPECT_EQ(E_SUCCESS, t.Db().DeleteConversation(String(q)));
             Phones after = t.PhonesWhere("1");
             Phones gone;
             std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                                 std::inserter(gone, gone.begin()));
             return gone;
         }},
        {"GetOlderMessages", true, false,
         [](DataManagerTest& t, const std::string& q) {
             OwnedList out;
             // INT_MAX as the id limit places the planted rows below it, so just the phone number
             // restricts the result.
             EXPECT_EQ(E_SUCCESS, t.Db().GetOlderMessages(String(q), INT_MAX, out.list));
             Phones found;
             for (MessageObject* m : out.list) {
                 // A draft carries the same text as its conversation's message, so the set of
                 // texts would not reveal one; its status has to be checked here.
                 EXPECT_NE(MessageObject::MESSAGE_STATUS_DRAFT, m->GetMessageStatus());
                 found.insert(m->GetMessageText().ToStdString());
             }
             return found;
         }},
    };

    for (const Case& c : cases) {
        for (const Operation& op : operations) {
            // Some operations delete or change rows, so the table is filled again for each pair of
            // query and operation.
            Exec("DELETE FROM Messages");
            for (const std::string& phone : stored) {
                InsertRow(phone, MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD, 7,
                          phone);
                InsertRow(phone, MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, phone);
            }
            const Phones expected = op.exact ? c.exact : c.suffix;
            const Phones reached = op.run(*this, c.query);
            if (op.countOnly) {
                EXPECT_EQ(expected.size(), reached.size()) << op.name << "(\"" << c.query << "\")";
            } else {
                EXPECT_EQ(expected, reached) << op.name << "(\"" << c.query << "\")";
            }
        }

        // Drafts: the deletion and the read of one draft.
        Exec("DELETE FROM Messages");
        for (const std::string& phone : stored) {
            InsertRow(phone, MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, phone);
        }
        MessageObject draft;
        EXPECT_EQ(E_SUCCESS, Db().SelectDraftMessage(String(c.query), draft)) << c.query;
        // With no match the read still succeeds and leaves the object untouched, so its id stays
        // 0. With several matches the test accepts whichever draft is returned, as long as its
        // number ends with the query: "123" may read the draft of 5511123, 123 or 9123.
        if (c.suffix.empty()) {
            EXPECT_EQ(0, draft.GetMessageId()) << "SelectDraftMessage(\"" << c.query << "\")";
        } else {
            EXPECT_EQ(1u, c.suffix.count(draft.GetMessageText().ToStdString()))
                << "SelectDraftMessage(\"" << c.query << "\") read " << draft.GetMessageText().ToStdString();
        }
        EXPECT_EQ(E_SUCCESS, Db().DeleteDraftMessages(String(c.query))) << c.query;
        // Only drafts are in the table at this point, so a number missing from the remaining rows
        // is one whose draft was deleted.
        Phones left = PhonesWhere("1");
        Phones deleted;
        std::set_difference(all.begin(), all.end(), left.begin(), left.end(), std::inserter(deleted, deleted.begin()));
        EXPECT_EQ(c.drafts, deleted) << "DeleteDraftMessages(\"" << c.query << "\")";
    }
}

TEST_F(DataManagerTest, DraftsAreRemovedOnlyAsDraftsAndNeverListed)
{
    InsertRow("111", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, "draft 111");
    InsertRow("222", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, "draft 222");
    // Rows that share only one half of the draft marking.
    InsertRow("111", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_DRAFT, 1, "status 13");
    InsertRow("111", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_SENT, 2, "type 0");
    // This is the single row here that is not marked as a draft in type or status. Reading the
    // conversation returns it alone, so half a draft marking is enough to keep a row out of the
    // list.
    InsertRow("111", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, 3, "real");

    OwnedList conversation;
    ASSERT_EQ(E_SUCCESS, Db().GetConversationWith("111", conversation.list));
    ASSERT_EQ(1u, conversation.list.size());
    EXPECT_EQ(String("real"), conversation.list.front()->GetMessageText());

    MessageObject draft;
    ASSERT_EQ(E_SUCCESS, Db().SelectDraftMessage("111", draft));
    EXPECT_EQ(String("draft 111"), draft.GetMessageText());
    EXPECT_TRUE(draft.GetImgThumbnailStrHex().IsEmpty());

    // An empty number means the drafts of all conversations. Two of the five rows have both type 0
    // and status 13 and are deleted; the two half-marked rows and the real message remain.
    ASSERT_EQ(E_SUCCESS, Db().DeleteDraftMessages(""));
    EXPECT_EQ(0, CountWhere("Status = 13 AND Type = 0"));
    EXPECT_EQ(3, CountWhere("1"));

    // Nothing left to delete: still a success, nothing touched, and the transaction is closed.
    ASSERT_EQ(E_SUCCESS, Db().DeleteDraftMessages(""));
    EXPECT_EQ(3, CountWhere("1"));
    MessageObject after = MakeMessage(1, 3, 4, "after");
    EXPECT_EQ(E_SUCCESS, Db().InsertMessage(after, "111"));

    MessageObject none;
    // Text set beforehand shows that finding no draft leaves the caller's object as it was,
    // although the result is a success. Callers have to look at the object to learn whether a
    // draft was found.
    none.SetMessageText("kept");
    ASSERT_EQ(E_SUCCESS, Db().SelectDraftMessage("111", none));
    EXPECT_EQ(String("kept"), none.GetMessageText());
}

// Updates by id change exactly their row; a sibling with the same number and sequence stays.
TEST_F(DataManagerTest, UpdatesByIdTouchOnlyTheirRow)
{
    struct Case {
        const char* name;
        std::function<result(DataManager&, int id)> update;
        const char* expectedRow;  // Status|Token|ShareStatus|LocalMediaPath|HasImage|MediaUrl
    };
    // The target starts as "5|111|0||0|", and an expected row differs from that just in the
    // columns its update may write. An empty token keeps 111 and changes the status to 2, while
    // token 999 replaces it together with the status.
    const std::vector<Case> cases = {
        {"status, no token",
         [](DataManager& db, int id) { return db.UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_SENDING, id, ""); },
         "2|111|0||0|"},
        {"status and token",
         [](DataManager& db, int id) { return db.UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_SENT, id, "999"); },
         "3|999|0||0|"},
        {"status of a record",
         [](DataManager& db, int id) {
             MessageObject m = MakeMessage(1, MessageObject::MESSAGE_STATUS_NOT_SENT, 5, "");
             m.SetMessageId(id);
             return db.UpdateMessageStatusById(m);
         },
         "8|111|0||0|"},
        {"sent data",
         [](DataManager& db, int id) {
             MessageObject m = MakeMessage(1, MessageObject::MESSAGE_STATUS_SENT, 5, "");
             m.SetMessageId(id);
             m.SetMessageToken("4242");
             return db.UpdateSentMessageData(m);
         },
         "3|4242|0||0|"},
        {"share status",
         [](DataManager& db, int id) { return db.UpdateMessageShareStatusById(MessageObject::SHARE_STATUS_SHARED, id); },
         "5|111|1||0|"},
        {"media path",
         [](DataManager& db, int id) {
             MessageObject m;
             m.SetMessageId(id);
             m.SetLocalMediaPath("/Media/Images/Tolvo_111.jpg");
             m.SetHasImage(true);
             return db.UpdateMediaPathById(m);
         },
         "5|111|0|/Media/Images/Tolvo_111.jpg|1|"},
        {"media url",
         [](DataManager& db, int id) {
             MessageObject m;
             m.SetMessageId(id);
             m.SetMediaUrl("https://files.example/abc");
             return db.UpdateMediaUrlById(m);
         },
         "5|111|0||0|https://files.example/abc"},
    };
    // Joins the columns into one text so a single comparison covers them all. In SQL a NULL
    // operand makes the whole concatenation NULL, so the expected texts also require that none of
    // these columns is NULL.
    const std::string row =
        "SELECT Status || '|' || Token || '|' || ShareStatus || '|' || LocalMediaPath || '|' || HasImage || '|' || "
        "MediaUrl FROM Messages WHERE Id = ";
    for (const Case& c : cases) {
        Exec("DELETE FROM Messages");
        const int target = InsertRow("123", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT,
                                     MessageObject::MESSAGE_STATUS_WAITING_RESEND, 5, "target", "111");
        // The sibling shares the number and sequence but has its own id, token and status. An
        // update keyed on number or sequence instead of the id would change it and break the
        // second row comparison.
        const int sibling = InsertRow("123", MessageObject::MESSAGE_TYPE_INCOMING_TEXT,
                                      MessageObject::MESSAGE_STATUS_UNREAD, 5, "sibling", "222");
        EXPECT_EQ(E_SUCCESS, c.update(Db(), target)) << c.name;
        EXPECT_EQ(std::vector<std::string>{c.expectedRow}, Column(row + std::to_string(target))) << c.name;
        EXPECT_EQ(std::vector<std::string>{"10|222|0||0|"}, Column(row + std::to_string(sibling))) << c.name;
    }
}

TEST_F(DataManagerTest, TokenLookupMatchesOnlyThatExactToken)
{
    InsertRow("555", MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, MessageObject::MESSAGE_STATUS_UNDEFINED, 0, "Mar 5");
    // This row and the separator above are planted without a token. An empty lookup must not land
    // on them, or an unknown token would be tied to an unrelated message.
    InsertRow("555", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENDING, 1, "unsent");
    const int stored = InsertRow("555", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD,
                                 2, "hi", "1234");
    struct Case {
        const char* token;
        bool found;
    };
    // The cases after the full token are empty, a mere prefix, or patterns that LIKE would match
    // with 1234. Just the whole token finds the row, and a failed lookup leaves the id at its
    // starting -1.
    const Case cases[] = {{"1234", true}, {"", false}, {"123", false}, {"12%", false}, {"123_", false}, {"%", false}};
    for (const Case& c : cases) {
        int id = -1;
        String phone;
        result r = Db().SelectMessageIdAndPhoneByToken(String(c.token), id, phone);
        if (c.found) {
            EXPECT_EQ(E_SUCCESS, r) << c.token;
            EXPECT_EQ(stored, id);
            EXPECT_EQ(String("555"), phone);
        } else {
            EXPECT_EQ(E_OBJ_NOT_FOUND, r) << "\"" << c.token << "\"";
            EXPECT_EQ(-1, id);
        }
    }
}

TEST_F(DataManagerTest, SequenceLookupsSeparateDirectionsAndConversations)
{
    // Conversation 123 holds both directions with sequence 5; 9123 ends with the same digits.
    const int outgoingText = InsertRow("123", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, 5, "o");
    InsertRow("123", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD, 5, "i");
    // Pictures use one type for both directions, so the status has to tell them apart: this one is
    // read and counts as incoming, while the uploading one below counts as outgoing.
    InsertRow("123", MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_READ, 5, "incoming picture");
    InsertRow("9123", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, MessageObject::MESSAGE_STATUS_UNREAD, 5, "other");
    InsertRow("123", MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, MessageObject::MESSAGE_STATUS_UNDEFINED, 6, "sep");
    InsertRow("123", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, 8, "o8");
    const int outgoingPicture = InsertRow("123", MessageObject::MESSAGE_TYPE_PICTURE, MessageObject::MESSAGE_STATUS_UPLOADING, 8, "p8");
    InsertRow("123", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 9, "draft");

    struct Case {
        const char* phone;
        int sequence;
        int incoming;
        int outgoingMatches;
        int outgoingId;  // 0: none reported
    };
    // Number 123 with sequence 5 has an incoming text and a read picture, so two incoming rows,
    // and one sent text, so one outgoing match with its id. Sequence 8 has a sent text and an
    // uploading picture: two matches, so no id is reported rather than picking one. "23" finds
    // nothing because the number must match as a whole here.
    const Case cases[] = {
        {"123", 5, 2, 1, outgoingText},
        {"9123", 5, 1, 0, 0},
        {"23", 5, 0, 0, 0},
        {"123", 6, 0, 0, 0},  // a separator is neither
        {"123", 8, 0, 2, 0},  // two candidates: ambiguous
        {"123", 9, 0, 0, 0},
        {"", 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int count = -1;
        EXPECT_EQ(E_SUCCESS, Db().SelectCountIncomingMessagesByPhoneAndSequence(String(c.phone), c.sequence, count));
        EXPECT_EQ(c.incoming, count) << c.phone << "/" << c.sequence;

        int id = 0;
        int matches = -1;
        result r = Db().SelectOutgoingMessageIdBySequence(String(c.phone), c.sequence, id, matches);
        EXPECT_EQ(c.outgoingMatches, matches) << c.phone << "/" << c.sequence;
        EXPECT_EQ(c.outgoingId, id) << c.phone << "/" << c.sequence;
        // The lookup succeeds exactly when an id is reported. Not found therefore covers both no
        // match and several, and the match count tells the two apart.
        EXPECT_EQ(c.outgoingId != 0 ? E_SUCCESS : E_OBJ_NOT_FOUND, r) << c.phone << "/" << c.sequence;
    }
    (void)outgoingPicture;

    int id = 0;
    String phone;
    // This lookup takes no phone number and does not filter by direction, so it finds the
    // separator that the two lookups above ignore.
    EXPECT_EQ(E_SUCCESS, Db().SelectMessageIdAndPhoneBySequence(6, id, phone));
    EXPECT_EQ(String("123"), phone);
    EXPECT_EQ(E_OBJ_NOT_FOUND, Db().SelectMessageIdAndPhoneBySequence(50, id, phone));
}

TEST_F(DataManagerTest, RecentConversationsShowTheNewestRealMessage)
{
    InsertRow("111", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, 9, 1, "first");
    InsertRow("111", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, 4, 2, "newest real");
    // The separator and the draft are inserted after the newest real message and so are the later
    // rows of 111. Neither may replace that message, and 333, which holds nothing else, must not
    // appear at all.
    InsertRow("111", MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, 0, 0, "Mar 5, 2012 09:07");
    InsertRow("111", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, "draft");
    InsertRow("222", MessageObject::MESSAGE_TYPE_PICTURE, 10, 1, "Photo Message");
    InsertRow("333", MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, 0, 0, "only a separator");
    InsertRow("333", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, "and a draft");

    OwnedRows recent;
    ASSERT_EQ(E_SUCCESS, Db().GetLastMessages(recent.rows));
    ASSERT_EQ(2u, recent.rows.size());
    EXPECT_EQ(String("111"), recent.rows[0]->GetPhoneNumber());
    EXPECT_EQ(String("newest real"), recent.rows[0]->GetMessageObject().GetMessageText());
    EXPECT_EQ(String("222"), recent.rows[1]->GetPhoneNumber());
    EXPECT_EQ(String("Photo Message"), recent.rows[1]->GetMessageObject().GetMessageText());
}

TEST_F(DataManagerTest, SearchFindsTheNewestMatchingTextPerConversation)
{
    InsertRow("111", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, 9, 1, "hello there");
    InsertRow("111", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, 3, 2, "well, hello again");
    // The newest message of 111 does not contain the word. The search has to pick the newest among
    // the matching rows, not test just the conversation's last message.
    InsertRow("111", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, 3, 3, "bye");
    InsertRow("111", MessageObject::MESSAGE_TYPE_TIME_SEPARATOR, 0, 0, "hello separator");
    InsertRow("222", MessageObject::MESSAGE_TYPE_PICTURE, 10, 1, "hello picture");
    InsertRow("222", MessageObject::MESSAGE_TYPE_DRAFT, MessageObject::MESSAGE_STATUS_DRAFT, 0, "hello draft");
    InsertRow("333", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, 9, 1, "100% sure");
    InsertRow("444", MessageObject::MESSAGE_TYPE_INCOMING_TEXT, 9, 1, "a_b");

    struct Case {
        const char* text;
        std::vector<std::string> phones;
        std::vector<std::string> texts;
    };
    // "hello" matches two texts of 111 and returns the later one; the separator, picture and draft
    // containing it are ignored, so 222 is absent. Upper case finds the same row. "%" and "_" are
    // searched as plain characters, so each finds the one text that contains it instead of
    // everything.
    const std::vector<Case> cases = {
        {"hello", {"111"}, {"well, hello again"}},
        {"HELLO", {"111"}, {"well, hello again"}},
        {"%", {"333"}, {"100% sure"}},
        {"_", {"444"}, {"a_b"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        OwnedList found;
        std::vector<String> phones;
        ASSERT_EQ(E_SUCCESS, Db().GetSearchedConversation(String(c.text), found.list, phones)) << c.text;
        std::vector<std::string> foundPhones;
        std::vector<std::string> foundTexts;
        // The messages and their numbers come back in two parallel lists, so entry i of one
        // belongs to entry i of the other. Both are compared in order for that reason.
        for (const String& p : phones) {
            foundPhones.push_back(p.ToStdString());
        }
        for (MessageObject* m : found.list) {
            foundTexts.push_back(m->GetMessageText().ToStdString());
        }
        EXPECT_EQ(c.phones, foundPhones) << c.text;
        EXPECT_EQ(c.texts, foundTexts) << c.text;
    }
}

TEST_F(DataManagerTest, AFailingStepLeavesEveryMessageAndContact)
{
    InsertRow("111", 2, 10, 1, "keep me");
    InsertRow("222", 1, 3, 1, "and me");
    ASSERT_EQ(E_SUCCESS, Db().InsertContact(1, "111", "+1 11", true));
    // DeleteMessages empties both tables, and the trigger blocks the contacts part. The two
    // messages must still be there afterwards, which holds only if both deletions belong to one
    // transaction that is rolled back.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON Contacts BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_NE(E_SUCCESS, Db().DeleteMessages());
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Messages"));
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Contacts"));

    // The failed transaction is closed: the next write works.
    Exec("DROP TRIGGER refuse");
    EXPECT_EQ(E_SUCCESS, Db().DeleteMessages());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Messages"));
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Contacts"));
}

TEST_F(DataManagerTest, ContactsListOnlyServiceUsersAndTheLastRowWins)
{
    // The value is 1099511627779, too large for 32 bits, so an id narrowed to int anywhere on the
    // way would come back as 3.
    const long long bigId = (1LL << 40) + 3;
    ASSERT_EQ(E_SUCCESS, Db().InsertContact(bigId, "5511123", "+55 11 123", true));
    // The false flag keeps this contact out of the list below, so two of the three rows are
    // returned.
    ASSERT_EQ(E_SUCCESS, Db().InsertContact(8, "5599999", "+55 99 999", false));
    ASSERT_EQ(E_SUCCESS, Db().InsertContact(9, "5511123", "011 123", true));

    std::unique_ptr<std::vector<TolvoContact>> users(Db().GetAllTheContactsN());
    ASSERT_NE(nullptr, users);
    // The function returns a pointer and has no room for a result code, so the outcome is read
    // from GetLastResult. An empty list is a valid answer and comes back as an empty vector, not
    // as null.
    EXPECT_EQ(E_SUCCESS, GetLastResult());
    ASSERT_EQ(2u, users->size());
    EXPECT_EQ(bigId, (*users)[0].UserId);
    EXPECT_EQ(String("5511123"), (*users)[0].PhoneNumber);
    EXPECT_EQ(9, (*users)[1].UserId);

    String original;
    // Two contacts share this number; the one inserted last supplies the original form, "011 123"
    // rather than "+55 11 123".
    EXPECT_EQ(E_SUCCESS, Db().GetContactByPhone("5511123", original));
    EXPECT_EQ(String("011 123"), original);
    // "11123" is the end of a stored number and "%" a LIKE wildcard, so finding neither shows that
    // the whole number is compared literally. The output string must keep its old content on a
    // miss.
    for (const char* unknown : {"", "11123", "%"}) {
        String untouched("untouched");
        EXPECT_EQ(E_OBJ_NOT_FOUND, Db().GetContactByPhone(String(unknown), untouched)) << unknown;
        EXPECT_EQ(String("untouched"), untouched);
    }

    ASSERT_EQ(E_SUCCESS, Db().DeleteContacts(true, ""));
    users.reset(Db().GetAllTheContactsN());
    ASSERT_NE(nullptr, users);
    EXPECT_TRUE(users->empty());
}

TEST_F(DataManagerTest, ReadsAndLookupsReportNotFoundWhereExpected)
{
    OwnedList out;
    // Two conventions meet here: the reads for uploading and unsent messages report not found when
    // there are none, while the conversation reads succeed with an empty list. Callers cannot
    // treat the codes alike.
    EXPECT_EQ(E_OBJ_NOT_FOUND, Db().GetUploadingMessages(out.list));
    EXPECT_EQ(E_OBJ_NOT_FOUND, Db().SelectNotSentMessages(out.list));
    EXPECT_EQ(E_SUCCESS, Db().GetConversationWith("123", out.list));
    EXPECT_EQ(E_SUCCESS, Db().GetOlderMessages("123", 100, out.list));
    EXPECT_TRUE(out.list.empty());

    InsertRow("123", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENDING, 1, "a");
    InsertRow("123", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_WAITING_RESEND, 2, "b");
    InsertRow("123", MessageObject::MESSAGE_TYPE_OUTGOING_TEXT, MessageObject::MESSAGE_STATUS_SENT, 3, "c");
    EXPECT_EQ(E_SUCCESS, Db().SelectNotSentMessages(out.list));
    // The sending and waiting-to-resend messages both count as not sent; the sent one is left out.
    // The list was empty until here, so 2 is the number this read appended.
    EXPECT_EQ(2u, out.list.size());
}

TEST_F(DataManagerTest, OlderMessagesComeNewestFirstBelowTheGivenId)
{
    const int a = InsertRow("123", 2, 9, 1, "a");
    const int b = InsertRow("123", 2, 9, 2, "b");
    const int c = InsertRow("123", 2, 9, 3, "c");
    OwnedList out;
    // The given id is an exclusive limit: asking with c returns b and then a, but not c itself. A
    // caller can thus pass the oldest id it already shows to get the next page.
    ASSERT_EQ(E_SUCCESS, Db().GetOlderMessages("123", c, out.list));
    ASSERT_EQ(2u, out.list.size());
    EXPECT_EQ(b, out.list[0]->GetMessageId());
    EXPECT_EQ(a, out.list[1]->GetMessageId());
}

TEST_F(DataManagerTest, AnUnreadableRowEndsTheReadKeepingEarlierRows)
{
    InsertRow("123", 2, 9, 1, "readable");
    InsertRow("123", 2, 9, 2, "bad date");
    // A text that cannot be parsed as a date is put in with plain SQL, so the row is found
    // normally but fails while its columns are read.
    Exec("UPDATE Messages SET Date = 'not a date' WHERE Text = 'bad date'");
    pal::test::LogCapture log;

    OwnedList out;
    EXPECT_NE(E_SUCCESS, Db().GetOlderMessages("123", INT_MAX, out.list));
    EXPECT_TRUE(out.list.empty());  // the newest row comes first and fails
    EXPECT_TRUE(log.Contains("error: ")) << "the failing column is logged";
    EXPECT_TRUE(log.Contains("coluna selec: 7"));

    OwnedList conversation;
    // With id 100 the readable row is newer than the bad one and is read first. The read still
    // ends in an error, but the row it had already appended stays in the list, so callers may
    // receive rows together with a failure.
    Exec("UPDATE Messages SET Id = 100 WHERE Text = 'readable'");
    EXPECT_NE(E_SUCCESS, Db().GetConversationWith("123", conversation.list));
    ASSERT_EQ(1u, conversation.list.size());
    EXPECT_EQ(String("readable"), conversation.list.front()->GetMessageText());
}

TEST_F(DataManagerTest, ConfigurationWriteIsOneRowPerAttribute)
{
    ASSERT_EQ(E_SUCCESS, Db().UpdateAttribute(1, "7", true));
    // The first call passes true with no row present, this one passes true with a row present, and
    // the next passes false with none. The outcome is the same each time: one row holding the last
    // value, so attribute 1 ends as "8".
    ASSERT_EQ(E_SUCCESS, Db().UpdateAttribute(1, "8", true));   // the cache may be wrong about the row
    ASSERT_EQ(E_SUCCESS, Db().UpdateAttribute(4, "t", false));  // and in the other direction too
    EXPECT_EQ(1, Scalar("SELECT count(*) FROM Configuration WHERE Attribute = 1"));
    std::map<long long, String> loaded;
    ASSERT_EQ(E_SUCCESS, Db().LoadConfiguration(loaded));
    EXPECT_EQ(String("8"), loaded[1]);
    EXPECT_EQ(String("t"), loaded[4]);
    EXPECT_EQ(2u, loaded.size());
}

TEST_F(DataManagerTest, WritesNeverLogBoundValues)
{
    pal::test::LogCapture log;
    MessageObject m = MakeMessage(1, 2, 1, "secret-text-77");
    m.SetMessageToken("9988776655");
    // The refused insert drives the write into its error handling, where a message quoting the
    // statement's values would be most likely to appear.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON Messages BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_NE(E_SUCCESS, Db().InsertMessage(m, "5511555"));
    Exec("CREATE TRIGGER refuseConfiguration BEFORE INSERT ON Configuration BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_NE(E_SUCCESS, Db().UpdateAttribute(4, "access-token-xyz", true));
    int id = 0;
    String phone;
    (void)Db().SelectMessageIdAndPhoneByToken("9988776655", id, phone);
    String original;
    (void)Db().GetContactByPhone("5511555", original);
    // The forbidden values are the text, token, phone number and attribute value passed to the
    // calls above, two refused writes and two lookups that find nothing. None may occur in a
    // captured log line.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(std::string::npos, line.find("secret-text-77")) << line;
        EXPECT_EQ(std::string::npos, line.find("9988776655")) << line;
        EXPECT_EQ(std::string::npos, line.find("5511555")) << line;
        EXPECT_EQ(std::string::npos, line.find("access-token-xyz")) << line;
    }
}

// Leaves DataManager without a database file to open. The file is removed in SetUp, after the
// fixture is built and before the test body first asks for the instance.
class UnopenedDatabaseTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        // The empty suffix is the database itself; the others are the write-ahead log and
        // shared-memory files that SQLite may keep beside it. Removing a file that does not exist
        // is not an error here.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(DatabaseHostPath() + suffix);
        }
    }
};

TEST_F(UnopenedDatabaseTest, EveryOperationFailsWithoutCrashing)
{
    DataManager* db = DataManager::GetInstance();
    ASSERT_NE(nullptr, db);
    EXPECT_FALSE(db->IsConnected());
    // A failed open still yields an instance, and later calls return the same one, so callers get
    // a usable pointer and have to rely on IsConnected or the result codes.
    EXPECT_EQ(db, DataManager::GetInstance());

    MessageObject m = MakeMessage(1, 2, 1, "x");
    m.SetMessageId(1);
    OwnedList list;
    OwnedRows rows;
    std::vector<String> phones;
    std::map<long long, String> configuration;
    int id = 0;
    // Starts at -1 so that the later check for 0 shows that a failing count query resets its
    // output instead of leaving it as it was.
    int count = -1;
    int matches = 0;
    String text;
    // The lambdas capture by reference, so they share these output variables and the checks after
    // the loop see what the failing calls left in them. An operation added to DataManager needs an
    // entry here to be covered.
    const std::vector<std::pair<const char*, std::function<result()>>> operations = {
        {"InsertMessage", [&] { return db->InsertMessage(m, "1"); }},
        {"UpdateMessageStatusByPhone", [&] { return db->UpdateMessageStatusByPhone(m, "1"); }},
        {"UpdateMessageStatusById token", [&] { return db->UpdateMessageStatusById(MessageObject::MESSAGE_STATUS_SENT, 1, "5"); }},
        {"UpdateMessageStatusById", [&] { return db->UpdateMessageStatusById(m); }},
        {"UpdateSentMessageData", [&] { return db->UpdateSentMessageData(m); }},
        {"UpdateMessageShareStatusById", [&] { return db->UpdateMessageShareStatusById(MessageObject::SHARE_STATUS_SHARED, 1); }},
        {"UpdateConversationMediaPath", [&] { return db->UpdateConversationMediaPath(m, "1"); }},
        {"UpdateMediaPathById", [&] { return db->UpdateMediaPathById(m); }},
        {"UpdateMediaUrlById", [&] { return db->UpdateMediaUrlById(m); }},
        {"DeleteMessage", [&] { return db->DeleteMessage(1); }},
        {"DeleteConversation", [&] { return db->DeleteConversation("1"); }},
        {"DeleteDraftMessages", [&] { return db->DeleteDraftMessages(""); }},
        {"InsertContact", [&] { return db->InsertContact(1, "1", "1", true); }},
        {"DeleteContacts", [&] { return db->DeleteContacts(true, ""); }},
        {"DeleteMessages", [&] { return db->DeleteMessages(); }},
        {"UpdateAttribute", [&] { return db->UpdateAttribute(1, "1", true); }},
        {"SelectCountMessagesByPhoneAndSequence", [&] { return db->SelectCountMessagesByPhoneAndSequence("", 1, count); }},
        {"SelectCountIncomingMessagesByPhoneAndSequence", [&] { return db->SelectCountIncomingMessagesByPhoneAndSequence("1", 1, count); }},
        {"SelectDraftMessage", [&] { return db->SelectDraftMessage("1", m); }},
        {"GetContactByPhone", [&] { return db->GetContactByPhone("1", text); }},
        {"SelectMessageIdAndPhoneByToken", [&] { return db->SelectMessageIdAndPhoneByToken("1", id, text); }},
        {"SelectMessageIdAndPhoneBySequence", [&] { return db->SelectMessageIdAndPhoneBySequence(1, id, text); }},
        {"SelectOutgoingMessageIdBySequence", [&] { return db->SelectOutgoingMessageIdBySequence("1", 1, id, matches); }},
        {"GetUploadingMessages", [&] { return db->GetUploadingMessages(list.list); }},
        {"SelectNotSentMessages", [&] { return db->SelectNotSentMessages(list.list); }},
        {"GetOlderMessages", [&] { return db->GetOlderMessages("1", 1, list.list); }},
        {"GetConversationWith", [&] { return db->GetConversationWith("1", list.list); }},
        {"GetSearchedConversation", [&] { return db->GetSearchedConversation("1", list.list, phones); }},
        {"GetLastMessages", [&] { return db->GetLastMessages(rows.rows); }},
        {"LoadConfiguration", [&] { return db->LoadConfiguration(configuration); }},
    };
    for (const auto& [name, operation] : operations) {
        // The code has to be E_FAILURE itself: E_OBJ_NOT_FOUND from a lookup would tell the caller
        // that the data does not exist, although nothing could be read.
        EXPECT_EQ(E_FAILURE, operation()) << name;
    }
    EXPECT_EQ(0, count);
    EXPECT_TRUE(list.list.empty());
    // Null marks the failure here, in contrast to the empty vector that an open database without
    // contacts returns.
    EXPECT_EQ(nullptr, db->GetAllTheContactsN());
    EXPECT_EQ(E_FAILURE, GetLastResult());
    EXPECT_EQ(0, db->lastMessageId());
}

}  // namespace
