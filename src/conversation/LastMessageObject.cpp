#include "conversation/LastMessageObject.h"

namespace {

// The service contacts are not part of the client yet: no number resolves to a record, so every
// row reports 0 and asks again next time.
[[nodiscard]] long long LookUpRecordId(const Osp::Base::String& /*phone*/)
{
    return 0;
}

}  // namespace

long long LastMessageObject::GetUserId()
{
    if (m_userId == 0) {
        m_userId = LookUpRecordId(m_phoneNumber);
    }
    return m_userId;
}

bool LastMessageObject::Comparator(const LastMessageObject* a, const LastMessageObject* b)
{
    return a->m_message.GetMessageDate().CompareTo(b->m_message.GetMessageDate()) > 0;
}
