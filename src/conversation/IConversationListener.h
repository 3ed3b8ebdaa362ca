#pragma once
// What the messaging engine asks of the open conversation's screen. The screen registers itself with
// ConversationManager::SetListener when it becomes active and removes itself when it is deactivated,
// so the engine calls it only while it is on screen. Calls come from the event loop, never from
// inside a call the screen made into the engine, except ReloadConversation after the screen's own
// sends and deletions.
#include "Osp.h"
#include "pal/base/String.h"

class IConversationListener {
public:
    virtual ~IConversationListener() = default;

    // The engine's list (ConversationManager::GetMessages) changed; the engine always passes false.
    virtual void ReloadConversation(bool scrollToEnd) = 0;
    // The peer of the open conversation started (true) or stopped typing.
    virtual void ShowUserIsTyping(bool active, bool redraw) = 0;
    // The recipient does not use the service: offer to invite them.
    virtual void ShowInvitePopup(const Osp::Base::String& phone) = 0;
};
