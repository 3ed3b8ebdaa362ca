#include "conversation/LastMessageObject.h"

#include "home/ContactsManager.h"
#include "home/UserContact.h"

namespace {

// A number that belongs to no service contact reports 0 and is asked again next time, so a contact
// matched later is found.
[[nodiscard]] long long LookUpRecordId(const Osp::Base::String& phone)
{
    const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(phone);
    return contact ? contact->GetRecordId() : 0;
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
