#include "notification/PushMessageHandle.h"

#include "pal/io/File.h"

using Osp::Base::String;

PushMessageHandle* PushMessageHandle::m_instance = nullptr;

namespace {

// One id line: every "\n" removed, "#" standing for no id; a line that cannot be read is none.
String ReadId(Osp::Io::File& file)
{
    String line;
    if (file.Read(line) != E_SUCCESS) return String();
    line.Replace(String(L"\n"), String());
    line.Replace(String(L"\r"), String());
    if (line.Equals(String(L"#"), true)) line.Clear();
    return line;
}

}  // namespace

PushMessageHandle* PushMessageHandle::GetInstance()
{
    if (m_instance == nullptr) {
        m_instance = new PushMessageHandle();
        m_instance->LoadIds();
    }
    return m_instance;
}

void PushMessageHandle::DestroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

void PushMessageHandle::LoadIds()
{
    Osp::Io::File file;
    if (file.Construct(String(FILE_PUSH), "r") != E_SUCCESS) return;
    m_currentRegistrationId = ReadId(file);
    m_newRegistrationId = ReadId(file);
}

String PushMessageHandle::GetPushToken()
{
    if (m_currentRegistrationId.IsEmpty()) m_updatePending = true;
    return m_currentRegistrationId;
}

bool PushMessageHandle::IsPushTokenNotRegister(bool afterActivation)
{
    m_afterActivation = afterActivation;
    return m_updatePending;
}

void PushMessageHandle::UpdatePhone() { m_updatePending = true; }
