#pragma once
// A phone for one screen test: the widget application, a fresh device on virtual time, the frame.
#include <gtest/gtest.h>

#include <memory>

#include "Osp.h"
#include "pal/io/DeviceRoot.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/Ui.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"

using pal::result;

class UiFixture : public ::testing::Test {
protected:
    UiFixture()
    {
        pal::test::ui::EnsureWidgetApplication();
        m_device = std::make_unique<pal::test::TestDevice>();
        m_frame = std::make_unique<pal::ui::controls::Frame>();
    }

    ~UiFixture() override
    {
        m_frame.reset();
        m_device.reset();
        pal::io::DeviceRoot::SetResourceDir(TOLVO_RES_DIR);
    }

    // Adds the form to the frame and makes it the current one.
    void ShowForm(pal::ui::controls::Form* form)
    {
        ASSERT_EQ(E_SUCCESS, m_frame->AddControl(*form));
        ASSERT_EQ(E_SUCCESS, m_frame->SetCurrentForm(*form));
        form->Draw();
        form->Show();
    }

    // The test's own layouts and pictures; the device is provisioned from the package's first.
    static void UseTestResources()
    {
        ASSERT_EQ(E_SUCCESS, pal::io::DeviceRoot::Provision());
        pal::io::DeviceRoot::SetResourceDir(std::string(TOLVO_TEST_DATA_DIR) + "/ui/res");
    }

    std::unique_ptr<pal::test::TestDevice> m_device;
    std::unique_ptr<pal::ui::controls::Frame> m_frame;
};
