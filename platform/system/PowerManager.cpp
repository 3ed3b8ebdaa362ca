#include "pal/system/PowerManager.h"

#include "pal/runtime/EventLoop.h"

namespace pal::system {

namespace {

IScreenEventListener* g_listener = nullptr;
bool g_screenOn = true;

}  // namespace

result PowerManager::SetScreenEventListener(IScreenEventListener& listener)
{
    g_listener = &listener;
    return E_SUCCESS;
}

void PowerManager::RemoveScreenEventListener(IScreenEventListener& listener)
{
    if (g_listener == &listener) g_listener = nullptr;
}

bool PowerManager::IsScreenOn() { return g_screenOn; }

void PowerManager::SwitchScreen(bool on)
{
    if (on == g_screenOn) return;
    g_screenOn = on;
    // The slot is read again when the event runs: a listener removed meanwhile is not called.
    pal::runtime::EventLoop::GetInstance().Post([on] {
        if (!g_listener) return;
        if (on) g_listener->OnScreenOn();
        else g_listener->OnScreenOff();
    });
}

}  // namespace pal::system
