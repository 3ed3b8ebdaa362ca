/*
 * Finds conversations by message text or peer name, and contacts by display name. The conversation
 * search first queries DataManager for matching messages, then goes through the caller's rows for
 * name matches that the query did not already cover, and finally merges both by date. Both
 * searches empty their output before filling it, and both compare names through hasString.
 */
#include "home/SearchContacts.h"

#include <algorithm>
#include <memory>

#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "home/ContactsManager.h"

using Osp::Base::String;

namespace {

// The name a conversation is searched by: its peer's display name, else the stored number.
String SearchName(LastMessageObject& row)
{
    // A contact whose display name is empty falls through to the number too, so such a
    // conversation stays searchable.
    const UserContact* contact = ContactsManager::GetInstance()->GetContact(row.GetUserId());
    if (contact != nullptr && !contact->GetDisplayName().IsEmpty()) {
        return contact->GetDisplayName();
    }
    return row.GetPhoneNumber();
}

}  // namespace

void SearchContacts::SearchContentConversation(const std::vector<LastMessageObject*>& rows,
                                               std::vector<ConversationSearch>& hits, String text) const
{
    hits.clear();

    MessageObject::List messages;
    std::vector<String> phones;
    const result r = DataManager::GetInstance()->GetSearchedConversation(text, messages, phones);
    if (IsFailed(r)) {
        // The name search still runs: a failed message search only loses those hits.
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"message search failed: %x", r);
    }
    // Taking the bare pointers over here frees the messages on return, including those without a
    // phone. With 3 messages and 2 phones, count is 2 and the third message is released without
    // becoming a hit.
    std::vector<std::unique_ptr<MessageObject>> owned;
    for (MessageObject* m : messages) {
        owned.emplace_back(m);
    }
    messages.clear();
    // The lists run in parallel; a short one ends both.
    const std::size_t count = std::min(owned.size(), phones.size());

    std::vector<LastMessageObject*> nameHits;
    for (LastMessageObject* row : rows) {
        if (row == nullptr || !hasString(text, SearchName(*row))) {
            continue;
        }
        const String phone = row->GetPhoneNumber();
        // Just the first count phones are compared, since a later one has no message and yields no
        // hit; its conversation can still be found by name.
        const bool foundByText = std::any_of(phones.begin(), phones.begin() + static_cast<long>(count),
                                             [&](const String& p) { return p.Equals(phone, true); });
        if (!foundByText) {
            nameHits.push_back(row);
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        LastMessageObject row(*owned[i]);
        row.SetPhoneNumber(phones[i]);
        hits.emplace_back(*owned[i], row);
    }
    for (LastMessageObject* row : nameHits) {
        hits.emplace_back(row->GetMessageObject(), *row);
    }
    // Text hits were added before name hits, and the stable sort keeps that order where dates are
    // equal.
    std::stable_sort(hits.begin(), hits.end(), cmpLst);
}

void SearchContacts::SearchListContacts(const ContactList& contacts, const String& text, ContactList& result) const
{
    result.clear();
    for (const UserContact& contact : contacts) {
        if (hasString(text, contact.GetDisplayName())) {
            result.push_back(contact);
        }
    }
}

bool SearchContacts::hasString(String part, String whole)
{
    // Both parameters are by value because lowering changes them in place; the caller's strings
    // keep their case.
    part.ToLowerCase();
    whole.ToLowerCase();
    return whole.Contains(part);
}

bool SearchContacts::cmpLst(const ConversationSearch& a, const ConversationSearch& b)
{
    // The comparison must stay strict: equal dates give false both ways, as the sort requires.
    return a.GetMessageObj().GetMessageDate().CompareTo(b.GetMessageObj().GetMessageDate()) > 0;
}
