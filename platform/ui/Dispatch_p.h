#pragma once
// Delivering listener callbacks safely: the listeners are those registered when the event
// started, minus any removed meanwhile; the source is looked up again before each call, so a
// source deleted by a callback ends the delivery. Deferred deletions wait for the outermost callback.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pal/base/collection/IList.h"
#include "pal/runtime/EventLoop.h"
#include "UiState_p.h"

namespace pal::ui::detail {

template <class Listener, class Call>
void Notify(std::uint64_t sourceId, const std::vector<Listener*>& live, Call&& call)
{
    const std::vector<Listener*> snapshot = live;
    pal::runtime::EventLoop::CallbackScope scope;
    for (Listener* listener : snapshot) {
        if (!UiState::Get().IsAlive(sourceId)) {
            return;
        }
        if (std::find(live.begin(), live.end(), listener) == live.end()) {
            continue;
        }
        call(*listener);
    }
}

template <class Listener>
result AddListener(std::vector<Listener*>& listeners, Listener& listener)
{
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end()) {
        listeners.push_back(&listener);
    }
    return E_SUCCESS;
}

template <class Listener>
result RemoveListener(std::vector<Listener*>& listeners, Listener& listener)
{
    auto it = std::find(listeners.begin(), listeners.end(), &listener);
    if (it == listeners.end()) {
        return E_OBJ_NOT_FOUND;
    }
    listeners.erase(it);
    return E_SUCCESS;
}

// Deletes a list handed over with an event, with its elements.
inline void DeleteListN(pal::base::collection::IList* pList)
{
    if (pList != nullptr) {
        pList->RemoveAll(true);
        delete pList;
    }
}

}  // namespace pal::ui::detail
