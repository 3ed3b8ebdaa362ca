/*
 * Holds one parsed typing record: IsCorrectType tells whether a message is of this kind, Construct
 * fills the fields from it, and before that the getters give the defaults, false and an empty
 * number.
 */
#pragma once
// A "user_is_typing" stream message: {"user_is_typing":{"active":bool,"from_number":str}}
#include "Osp.h"
#include "pal/base/ByteBuffer.h"
#include "pal/base/String.h"

class UserIsTypingStreamBody {
public:
    UserIsTypingStreamBody() = default;
    UserIsTypingStreamBody(const UserIsTypingStreamBody&) = default;
    UserIsTypingStreamBody& operator=(const UserIsTypingStreamBody&) = default;
    virtual ~UserIsTypingStreamBody() = default;

    static bool IsCorrectType(const Osp::Base::ByteBuffer& message);
    result Construct(const Osp::Base::ByteBuffer& message);

    bool IsActive() const { return m_active; }
    const Osp::Base::String& GetFromNumber() const { return m_fromNumber; }

private:
    bool m_active = false;
    Osp::Base::String m_fromNumber;
};
