#pragma once
// The search over the recent conversations (by message text and by the peer's name) and over a
// contact list (by display name). Stateless; letter case is ignored in names.
#include <vector>

#include "Osp.h"
#include "conversation/LastMessageObject.h"
#include "home/ConversationSearch.h"
#include "home/UserContact.h"
#include "pal/base/String.h"

class SearchContacts {
public:
    // hits := each conversation at most once, newest message date first: through its newest text
    // message containing text when it has one, otherwise through its peer's name (or number) when
    // that contains text. rows are the recent conversations.
    void SearchContentConversation(const std::vector<LastMessageObject*>& rows, std::vector<ConversationSearch>& hits,
                                   Osp::Base::String text) const;
    // result := the contacts whose display name contains text, in the order of contacts.
    void SearchListContacts(const ContactList& contacts, const Osp::Base::String& text, ContactList& result) const;

    // part occurs in whole, letter case ignored.
    static bool hasString(Osp::Base::String part, Osp::Base::String whole);
    // Newest first.
    static bool cmpLst(const ConversationSearch& a, const ConversationSearch& b);
};
