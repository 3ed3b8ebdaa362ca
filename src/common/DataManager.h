#pragma once
// The one gateway to the application database "/Home/Tolvo.sqlite": messages (drafts included), the
// service-user contacts and the numbered configuration attributes. Every statement is a fixed text
// with bound parameters; each write runs in one transaction and leaves no partial change.
//
// The file is put in place by the platform when the device is provisioned; the client never creates
// it. When it cannot be opened the instance still exists and every operation fails with E_FAILURE.
//
// Phone matching: the "suffix" operations match every ContactPhoneNumber that ends with the given
// number (wildcard characters in the number match only themselves); DeleteConversation and
// GetOlderMessages match the whole number. An empty number addresses no conversation, except in
// DeleteDraftMessages, where it means the drafts of every conversation.
#include <map>
#include <vector>

#include "Osp.h"
#include "common/TolvoContact.h"
#include "conversation/LastMessageObject.h"
#include "conversation/MessageObject.h"
#include "pal/base/String.h"

namespace pal::io { class Database; }

class DataManager {
public:
    static const wchar_t* const DATABASE_PATH;

    // Creates the instance and connects on first use; never null.
    static DataManager* GetInstance();
    // Disconnects and deletes the instance; the next GetInstance connects again.
    static void DestroyInstance();

    // Opens the database when it is not open; E_SUCCESS when already connected.
    result connect();
    void disconnect();
    bool IsConnected() const { return m_database != nullptr; }

    // Writes. On success InsertMessage sets m's id to the new row id (only after the commit).
    result InsertMessage(MessageObject& m, const Osp::Base::String& phone);
    result UpdateMessageStatusByPhone(const MessageObject& m, const Osp::Base::String& phone);  // suffix
    // Sets Token too when token is not empty.
    result UpdateMessageStatusById(MessageObject::MessageStatus status, const int& id, Osp::Base::String token);
    result UpdateMessageStatusById(const MessageObject& m);
    result UpdateSentMessageData(const MessageObject& m);
    result UpdateMessageShareStatusById(MessageObject::MessageShareStatus status, int id);
    result UpdateConversationMediaPath(const MessageObject& m, const Osp::Base::String& phone);  // suffix
    // LocalMediaPath and HasImage of the row with m's id.
    result UpdateMediaPathById(const MessageObject& m);
    // MediaUrl of the row with m's id, so a received picture keeps its row and id.
    result UpdateMediaUrlById(const MessageObject& m);
    result DeleteMessage(int id);
    result DeleteConversation(const Osp::Base::String& phone);  // exact
    result DeleteDraftMessages(const Osp::Base::String& phone);  // suffix; "" = every conversation
    result InsertContact(long long userId, const Osp::Base::String& phone, const Osp::Base::String& originalPhone,
                         bool isTolvo);
    struct ContactRow {
        long long userId = 0;
        Osp::Base::String phone;          // the service number
        Osp::Base::String originalPhone;  // the address-book number
        bool isTolvo = false;
    };
    // Replaces every contact row by rows, in one transaction: on failure the table is unchanged.
    result ReplaceContacts(const std::vector<ContactRow>& rows);
    // Deletes every contact row; phone is not used. Begins and ends its own transaction only when
    // inTransaction is true, so it can run inside another write.
    result DeleteContacts(bool inTransaction, Osp::Base::String phone);
    result DeleteMessages();  // every message and every contact, in one transaction
    // Writes value under attribute, inserting the row when it does not exist whatever insert says.
    result UpdateAttribute(long long attribute, const Osp::Base::String& value, bool insert);

    // Reads. E_OBJ_NOT_FOUND where noted; otherwise an empty result is success. Messages appended to
    // a list belong to the caller; a row that cannot be read ends the read with its failure.
    result SelectCountMessagesByPhoneAndSequence(Osp::Base::String phone, int sequence, int& count);  // suffix
    // Rows of type 2, or type 3 with status 9 or 10, of exactly that conversation.
    result SelectCountIncomingMessagesByPhoneAndSequence(const Osp::Base::String& phone, int sequence, int& count);
    // Reads the conversation's draft into m; m is unchanged when there is none.
    result SelectDraftMessage(const Osp::Base::String& phone, MessageObject& m);  // suffix
    result GetContactByPhone(const Osp::Base::String& phone, Osp::Base::String& originalPhone);  // E_OBJ_NOT_FOUND
    // An empty token matches nothing.
    result SelectMessageIdAndPhoneByToken(const Osp::Base::String& token, int& id, Osp::Base::String& phone);  // E_OBJ_NOT_FOUND
    result SelectMessageIdAndPhoneBySequence(const int& sequence, int& id, Osp::Base::String& phone);  // E_OBJ_NOT_FOUND
    // The outgoing message in flight or sent (types 1 and 3) of exactly that conversation with that
    // sequence. matchCount tells how many rows qualify; id is set and E_SUCCESS returned only when
    // exactly one does, else E_OBJ_NOT_FOUND.
    result SelectOutgoingMessageIdBySequence(const Osp::Base::String& phone, int sequence, int& id, int& matchCount);
    result GetUploadingMessages(MessageObject::List& out);  // E_OBJ_NOT_FOUND
    result SelectNotSentMessages(MessageObject::List& out);  // E_OBJ_NOT_FOUND
    // Outgoing messages (types 1 and 3) left in flight: statuses 1, 2, 5, 6 and 7.
    result SelectInFlightMessages(MessageObject::List& out);  // E_OBJ_NOT_FOUND
    // Messages older than id, newest first, drafts excluded.
    result GetOlderMessages(Osp::Base::String phone, int id, MessageObject::List& out);  // exact
    // Newest first, drafts excluded.
    result GetConversationWith(const Osp::Base::String& phone, MessageObject::List& out);  // suffix
    // Per conversation, its newest text message containing text; phones[i] belongs to out[i].
    result GetSearchedConversation(const Osp::Base::String& text, MessageObject::List& out,
                                   std::vector<Osp::Base::String>& phones);
    // Per conversation, its newest message (no draft, no time separator). New objects belong to the caller.
    result GetLastMessages(std::vector<LastMessageObject*>& out);
    // The contacts flagged as service users; null with the last result set on failure.
    std::vector<TolvoContact>* GetAllTheContactsN();
    result LoadConfiguration(std::map<long long, Osp::Base::String>& out);
    int lastMessageId();

    virtual ~DataManager();

private:
    DataManager() = default;
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    static DataManager* m_instance;
    pal::io::Database* m_database = nullptr;
};
