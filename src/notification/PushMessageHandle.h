#pragma once
// The push handler's side that the request builders need: the current push registration id and
// the "phone update owed" flag. Until the platform push service is connected, the id is the one
// stored in the push-id file "/Home/Notifications/PushInfo.txt" (its first line, "#" meaning none).
#include "Osp.h"
#include "pal/base/String.h"

class PushMessageHandle {
public:
    static constexpr const wchar_t* FILE_PUSH = L"/Home/Notifications/PushInfo.txt";

    static PushMessageHandle* GetInstance();
    // Only tests: drops the instance; the next GetInstance reads the file again.
    static void DestroyInstance();

    // A copy of the current id; when it is empty a phone update becomes owed.
    Osp::Base::String GetPushToken();
    // Stores the argument and tells whether a phone update is owed.
    bool IsPushTokenNotRegister(bool afterActivation);
    // Marks a phone update as owed (the push registration that would answer it is not connected yet).
    void UpdatePhone();

    bool IsUpdatePending() const { return m_updatePending; }

    virtual ~PushMessageHandle() = default;

private:
    PushMessageHandle() = default;
    PushMessageHandle(const PushMessageHandle&) = delete;
    PushMessageHandle& operator=(const PushMessageHandle&) = delete;
    void LoadIds();

    static PushMessageHandle* m_instance;

    bool m_updatePending = false;
    bool m_afterActivation = false;
    Osp::Base::String m_currentRegistrationId;
    Osp::Base::String m_newRegistrationId;
};
