#pragma once
// The phone's body on the desktop: a bezel around the screen, which shows the current screen as the
// layer's widgets render it. Mouse input on the screen becomes the user's touches: a click a tap, a
// press held still a long press, a press moved a drag. Typed keys go to the focused field, Escape is
// the back key. Repaints follow the application's Show() calls, each input, and a light poll for
// changes made without one (text typed by code, rows rebuilt).
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <string>

namespace pal::simulator {

class PhoneScreen : public QWidget {
public:
    explicit PhoneScreen(QWidget* parent = nullptr);
    ~PhoneScreen() override;

    // Renders the screen again when it changed (force: always); resizes the body on rotation.
    void Refresh(bool force);
    // The screen as drawn now, in screen pixels.
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] bool ToScreen(const QPoint& widgetPoint, QPoint& screenPoint) const;
    QRect ScreenRect() const;
    void Report(bool ok, const std::string& error);
    void OnLongPressTimer();

    QImage m_picture;
    std::string m_lastSnapshot;
    QTimer m_poll;
    QTimer m_longPress;
    bool m_pressed = false;
    bool m_longPressDone = false;
    QPoint m_pressPoint;  // screen coordinates
};

}  // namespace pal::simulator
