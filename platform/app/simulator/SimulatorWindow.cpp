/*
 * Builds the desk with the phone screen and a column of key buttons, each bound to a member
 * function that calls PhoneDevice. A click runs that function and then forces the screen to
 * refresh, so the handlers need not redraw anything themselves. Closing is turned into a request:
 * the close event is refused and PhoneDevice::Quit is called once, leaving the window alive until
 * its owner destroys it.
 */
#include "SimulatorWindow_p.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "pal/ui/IKeyEventListener.h"
#include "PhoneDevice_p.h"
#include "PhoneScreen_p.h"

namespace pal::simulator {

namespace {

constexpr int DESK_MARGIN = 32;
constexpr int KEY_WIDTH = 132;

// Prints only when there is both a failure and a reason; a failure with an empty message stays
// silent.
void ReportFailure(bool ok, const std::string& error)
{
    if (!ok && !error.empty()) {
        std::fprintf(stderr, "tolvo-client: %s\n", error.c_str());
    }
}

}  // namespace

SimulatorWindow::SimulatorWindow(const std::string& deviceFolder)
{
    setWindowTitle(QStringLiteral("Tolvo phone - %1").arg(QString::fromStdString(deviceFolder)));
    // Qt's parent chain owns the desk and, through it, the screen and the buttons, so the
    // destructor has nothing to delete.
    auto* desk = new QWidget(this);
    desk->setObjectName(QStringLiteral("desk"));
    desk->setStyleSheet(QStringLiteral(
        "#desk { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #dfe3e8, stop:1 #b9c0c9); }"
        "QPushButton { padding: 8px; font-size: 14px; border-radius: 6px; background: #f5f6f8;"
        " border: 1px solid #8a929c; }"
        "QPushButton:pressed { background: #c9ced6; }"));
    auto* row = new QHBoxLayout(desk);
    row->setContentsMargins(DESK_MARGIN, DESK_MARGIN, DESK_MARGIN, DESK_MARGIN);
    row->setSpacing(DESK_MARGIN);
    // Must exist before a key can be clicked, because each button's handler refreshes m_screen.
    m_screen = new PhoneScreen(desk);
    row->addWidget(m_screen, 0, Qt::AlignCenter);
    auto* keys = new QVBoxLayout();
    keys->setSpacing(10);
    AddKey(*keys, QStringLiteral("Back"), QStringLiteral("The back key (Escape)"), &SimulatorWindow::PressBack);
    AddKey(*keys, QStringLiteral("Power"), QStringLiteral("The side key that switches the screen on (key 6)"),
           &SimulatorWindow::PressPower);
    AddKey(*keys, QStringLiteral("Screen off"), QStringLiteral("Switches the screen off"),
           &SimulatorWindow::PressScreenOff);
    AddKey(*keys, QStringLiteral("Rotate"), QStringLiteral("Turns the phone"), &SimulatorWindow::PressRotate);
    AddKey(*keys, QStringLiteral("Home"), QStringLiteral("Sends the application to the background and back"),
           &SimulatorWindow::PressHome);
    keys->addStretch(1);
    // Attaching the column to the desk's layout also makes the desk the parent of its buttons,
    // which brings them under the style sheet set on the desk.
    row->addLayout(keys);
    setCentralWidget(desk);
    // Gives typed keys to the phone from the start, without a click on it first.
    m_screen->setFocus();
}

SimulatorWindow::~SimulatorWindow() = default;

void SimulatorWindow::AddKey(QBoxLayout& keys, const QString& label, const QString& tip,
                             void (SimulatorWindow::*action)())
{
    // While the constructor runs there is no central widget yet, so the window is the temporary
    // parent.
    auto* button = new QPushButton(label, centralWidget() != nullptr ? centralWidget() : this);
    button->setToolTip(tip);
    button->setFixedWidth(KEY_WIDTH);
    button->setFocusPolicy(Qt::NoFocus);  // typed keys stay with the screen
    // The handler keeps the member pointer by value, as action is gone once AddKey returns. With
    // this as context, Qt drops the connection when the window is destroyed.
    QObject::connect(button, &QPushButton::clicked, this, [this, action] {
        (this->*action)();
        m_screen->Refresh(true);
    });
    keys.addWidget(button);
}

void SimulatorWindow::PressBack()
{
    std::string error;
    const bool ok = PhoneDevice::Back(error);
    ReportFailure(ok, error);
}

void SimulatorWindow::PressPower()
{
    std::string error;
    // The false asks for a short press. This goes through key input, while PressScreenOff sets the
    // screen state directly.
    const bool ok = PhoneDevice::PressKey(pal::ui::KEY_POWER_HOLD, false, error);
    ReportFailure(ok, error);
}

void SimulatorWindow::PressScreenOff() { PhoneDevice::SetScreenOn(false); }

void SimulatorWindow::PressRotate() { PhoneDevice::SetLandscape(!PhoneDevice::IsLandscape()); }

// A toggle on the current state: the first press sends the application to the background, the next
// brings it back.
void SimulatorWindow::PressHome() { PhoneDevice::SetForeground(!PhoneDevice::IsForeground()); }

void SimulatorWindow::closeEvent(QCloseEvent* event)
{
    // The window stays until the application has ended; the program then destroys it.
    event->ignore();
    // Further close attempts are still ignored but do not ask for a second Quit.
    if (!m_closing) {
        m_closing = true;
        PhoneDevice::Quit();
    }
}

}  // namespace pal::simulator
