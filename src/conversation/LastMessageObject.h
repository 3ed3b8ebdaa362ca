#pragma once
// One row of the recent-conversations list: the peer's number as the Messages rows store it, the
// newest message of that conversation, and the peer's address-book record id once it is known.
#include "Osp.h"
#include "conversation/MessageObject.h"
#include "pal/base/Object.h"
#include "pal/base/String.h"

class LastMessageObject : public Osp::Base::Object {
public:
    LastMessageObject() = default;
    // A copy of the message, user id 0 and no phone; the caller sets the phone.
    explicit LastMessageObject(const MessageObject& message) : m_message(message) {}
    LastMessageObject(const LastMessageObject&) = default;
    LastMessageObject& operator=(const LastMessageObject&) = default;
    ~LastMessageObject() override = default;

    void SetMessageObject(const MessageObject& message) { m_message = message; }
    MessageObject& GetMessageObject() { return m_message; }
    const MessageObject& GetMessageObject() const { return m_message; }
    void SetPhoneNumber(const Osp::Base::String& phone) { m_phoneNumber = phone; }
    Osp::Base::String GetPhoneNumber() const { return m_phoneNumber; }

    // The peer's address-book record id, looked up from the service contacts while it is 0; 0 when
    // the number belongs to no known user (not remembered: the next call looks again).
    long long GetUserId();

    // Sort predicate, newest first: true exactly when a's message is later than b's.
    static bool Comparator(const LastMessageObject* a, const LastMessageObject* b);

private:
    long long m_userId = 0;
    MessageObject m_message;
    Osp::Base::String m_phoneNumber;
};
