#pragma once
// The simulator's main window: the phone on a desktop, with the phone's keys beside it (back, the
// screen-on key, rotation, home). The title names the device folder. Closing the window ends the
// application in order; the program leaves once the application has ended.
#include <QMainWindow>
#include <string>

class QBoxLayout;

namespace pal::simulator {

class PhoneScreen;

class SimulatorWindow : public QMainWindow {
public:
    explicit SimulatorWindow(const std::string& deviceFolder);
    ~SimulatorWindow() override;

    PhoneScreen& Screen() { return *m_screen; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddKey(QBoxLayout& keys, const QString& label, const QString& tip, void (SimulatorWindow::*action)());
    void PressBack();
    void PressPower();
    void PressRotate();
    void PressHome();
    void PressScreenOff();

    PhoneScreen* m_screen = nullptr;
    bool m_closing = false;
};

}  // namespace pal::simulator
