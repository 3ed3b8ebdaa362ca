#pragma once
// The body of share_address_book: every contact's name (as stored, untrimmed) and phone numbers
// (record order, as stored), then the stream generation number:
// {"address_book_list":[{"name":"..","phone_list":[".."]},..],"gennum":N}
#include "Osp.h"
#include "home/UserContact.h"
#include "pal/base/ByteBuffer.h"

class ShareAddrbookRequestBody : public Osp::Base::ByteBuffer {
public:
    // Fills the buffer with the UTF-8 text (position 0, limit = capacity = byte count). On a
    // failure the buffer is left empty (capacity 0) and the failure returned.
    result Construct(const ContactList& contacts, int gennum);
};
