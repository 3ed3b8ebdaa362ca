/*
 * Builds the one navigator on first use and returns it afterwards; once it exists, the frame
 * argument is ignored.
 */
#include "common/FormManager.h"

#include "common/FormMgrImpl.h"
#include "pal/app/Application.h"

FormManager* FormManager::m_instance = nullptr;

FormManager* FormManager::GetInstance(Osp::Ui::Controls::Frame* frame)
{
    if (m_instance == nullptr) {
        if (frame == nullptr) {
            Osp::App::Application* app = Osp::App::Application::GetInstance();
            // Without an application object, CreateN receives a null frame.
            frame = app != nullptr ? app->GetAppFrame() : nullptr;
        }
        m_instance = FormMgrImpl::CreateN(frame);
    }
    return m_instance;
}
