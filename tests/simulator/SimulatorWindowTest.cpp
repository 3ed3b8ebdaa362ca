// The simulator's window, offscreen, around the running application: the phone on a desk showing
// the rendered screen, its keys, mouse touches, and closing it ends the application in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "app/Tolvo.h"
#include "pal/runtime/EventLoop.h"
#include "pal/test/TestDevice.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "PhoneDevice_p.h"
#include "PhoneScreen_p.h"
#include "SimulatorWindow_p.h"

namespace {

using pal::simulator::PhoneDevice;
using pal::simulator::PhoneScreen;
using pal::simulator::SimulatorWindow;
using pal::test::ui::AppHarness;
using pal::test::ui::Ui;

constexpr long long IDLE_LIMIT_MS = 10000;

class SimulatorWindowTest : public ::testing::Test {
protected:
    // The window is built around an application that is already running, so the launch comes
    // first. Settling lets the first screen be drawn before a test looks at it.
    void SetUp() override
    {
        ASSERT_EQ(E_SUCCESS, AppHarness::Launch(Tolvo::CreateInstance, {"tolvo-client"}));
        m_window = std::make_unique<SimulatorWindow>(m_device.Root());
        m_window->show();
        Settle();
    }

    // The window goes before the application, the reverse of SetUp. In the closing test the
    // application has already ended when End is called.
    void TearDown() override
    {
        m_window.reset();
        AppHarness::End();
    }

    // Handles the pending Qt events first, then runs the framework's loop until nothing is left to
    // do. Failing to become idle within the limit is reported as a test failure.
    static void Settle()
    {
        QApplication::processEvents();
        EXPECT_TRUE(pal::runtime::EventLoop::GetInstance().RunUntilIdle(IDLE_LIMIT_MS));
    }

    // Finds a key by its visible label, null when there is none; a test that clicks a key relies
    // on the label being there.
    QPushButton* Key(const char* label)
    {
        for (QPushButton* button : m_window->findChildren<QPushButton*>()) {
            if (button->text() == QString::fromLatin1(label)) {
                return button;
            }
        }
        return nullptr;
    }

    // A window pixel at a point of the phone's screen.
    QColor ScreenPixel(const QImage& grab, int x, int y)
    {
        const QPoint origin = m_window->Screen().mapTo(m_window.get(), QPoint(0, 0));
        const QRect body(origin, m_window->Screen().size());
        // The picture is centred in the screen widget, so the bezel is half the spare size on each
        // axis. With a widget 520 wide and a picture 480 wide it is 20, and x = 10 lies 30 right
        // of the widget's edge. Negative coordinates reach into the bezel.
        const int bezelX = (body.width() - m_window->Screen().Picture().width()) / 2;
        const int bezelY = (body.height() - m_window->Screen().Picture().height()) / 2;
        return grab.pixelColor(origin.x() + bezelX + x, origin.y() + bezelY + y);
    }

    static void Click(QWidget& widget, const QPoint& at)
    {
        // The last two button arguments are the button that changed and the buttons held
        // afterwards, hence NoButton in the release. sendEvent delivers at once, so both events
        // are handled when Click returns.
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }

    static bool Created()
    {
        pal::test::ui::EnsureWidgetApplication();
        return true;
    }

    // Members are initialised in the order they are declared, so this one must stay first: it
    // creates the widget application before the device and any window. The value itself is not
    // used.
    bool m_created = Created();
    pal::test::TestDevice m_device;
    std::unique_ptr<SimulatorWindow> m_window;
};

TEST_F(SimulatorWindowTest, ShowsThePhoneOnADeskWithTheRenderedScreen)
{
    EXPECT_NE(std::string::npos, m_window->windowTitle().toStdString().find(m_device.Root()));
    for (const char* label : {"Back", "Power", "Rotate", "Home"}) {
        EXPECT_NE(nullptr, Key(label)) << label;
    }
    const QImage grab = m_window->grab().toImage();
    ASSERT_TRUE(grab.save(QString::fromLatin1(TOLVO_TEST_OUTPUT_DIR "/simulator-window.png")));
    ASSERT_EQ(QSize(480, 800), m_window->Screen().Picture().size());
    EXPECT_GT(grab.width(), 480);
    EXPECT_GT(grab.height(), 800);

    // The screen area shows exactly what the widgets render; the bezel around it is dark.
    const QImage& picture = m_window->Screen().Picture();
    // Points near two opposite corners, the middle and the lower part, so a picture that is
    // shifted or scaled in the window would show up.
    for (const QPoint& p : {QPoint(10, 10), QPoint(240, 400), QPoint(240, 750), QPoint(470, 790)}) {
        EXPECT_EQ(picture.pixelColor(p), ScreenPixel(grab, p.x(), p.y())) << p.x() << "," << p.y();
    }
    // Eight pixels above the picture's top edge is bezel. Lightness runs from 0 to 255, so below
    // 60 is dark and above 150 is bright.
    EXPECT_LT(ScreenPixel(grab, 240, -8).lightness(), 60);
    EXPECT_GT(grab.pixelColor(4, 4).lightness(), 150);  // the desk
}

TEST_F(SimulatorWindowTest, KeysAndMouseGoThroughTheFramework)
{
    ASSERT_NE(nullptr, Key("Rotate"));
    // The key toggles: the first click gives landscape, the second returns to portrait.
    Key("Rotate")->click();
    Settle();
    EXPECT_TRUE(PhoneDevice::IsLandscape());
    EXPECT_EQ(QSize(800, 480), m_window->Screen().Picture().size());
    EXPECT_EQ(0u, Ui::Snapshot().find("Form (0,0,800,480)"));
    Key("Rotate")->click();
    Settle();
    EXPECT_EQ(QSize(480, 800), m_window->Screen().Picture().size());

    const int presented = Ui::PresentCount();
    Click(m_window->Screen(), QPoint(240, 400));  // a tap on the form
    Settle();
    // The count may stay the same, since a tap need not cause a redraw.
    EXPECT_GE(Ui::PresentCount(), presented);

    // There is no Settle between click and check, so the Home key must switch between background
    // and foreground within the click itself.
    Key("Home")->click();
    EXPECT_FALSE(PhoneDevice::IsForeground());
    Key("Home")->click();
    EXPECT_TRUE(PhoneDevice::IsForeground());
}

TEST_F(SimulatorWindowTest, ClosingTheWindowEndsTheApplicationOnce)
{
    ASSERT_TRUE(AppHarness::IsRunning());
    m_window->close();
    Settle();
    EXPECT_FALSE(AppHarness::IsRunning());
    m_window->close();  // a second close does not end it twice
    Settle();
    EXPECT_FALSE(AppHarness::IsRunning());
}

}  // namespace
