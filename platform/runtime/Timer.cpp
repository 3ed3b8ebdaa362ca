#include "pal/base/runtime/Timer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "pal/runtime/EventLoop.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::base::runtime {

namespace {

// The listener's type name labels the timer in the harness's introspection.
std::string OwnerName(const ITimerEventListener& listener)
{
    const char* mangled = typeid(listener).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    std::free(demangled);
    return name;
}

}  // namespace

Timer::~Timer()
{
    if (m_timerId != 0) {
        pal::runtime::EventLoop::GetInstance().CancelTimer(m_timerId);
    }
}

result Timer::Construct(const ITimerEventListener& listener)
{
    if (m_listener != nullptr) {
        return E_INVALID_STATE;
    }
    m_listener = const_cast<ITimerEventListener*>(&listener);
    return E_SUCCESS;
}

result Timer::Start(int milliseconds)
{
    if (m_listener == nullptr) {
        return E_INVALID_STATE;
    }
    if (milliseconds < 0) {
        return E_INVALID_ARG;
    }
    const result fault = pal::runtime::FaultSwitch::Consume(pal::runtime::FaultSwitch::TIMER_START);
    if (fault != E_SUCCESS) {
        return fault;
    }
    auto& loop = pal::runtime::EventLoop::GetInstance();
    if (m_timerId != 0) {
        loop.CancelTimer(m_timerId);
    }
    // The callback finds the timer through this object; the destructor cancels it, so the pointer
    // is never used after the timer is gone.
    m_timerId = loop.AddTimer(
        milliseconds,
        [this] {
            m_timerId = 0;
            m_listener->OnTimerExpired(*this);
        },
        OwnerName(*m_listener));
    return E_SUCCESS;
}

result Timer::Cancel()
{
    if (m_timerId != 0) {
        pal::runtime::EventLoop::GetInstance().CancelTimer(m_timerId);
        m_timerId = 0;
    }
    return E_SUCCESS;
}

}  // namespace pal::base::runtime
