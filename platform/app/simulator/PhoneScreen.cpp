/*
 * Captures the current screen, paints it inside a drawn phone body and turns mouse and key events
 * into PhoneDevice calls. Input takes one path: a handler calls PhoneDevice, then Report prints a
 * failure, lets queued work run and forces a Refresh. Press, long-press timer and release share
 * m_pressed, m_longPressDone and m_pressPoint, so that one press ends as a single gesture. Refresh
 * sets both the picture and the widget's size, and ScreenRect reads the orientation back from that
 * size for painting and hit testing.
 */
#include "PhoneScreen_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "pal/runtime/EventLoop.h"
#include "PhoneDevice_p.h"
#include "ScreenRenderer_p.h"
#include "ScreenWalker_p.h"
#include "UiState_p.h"

namespace pal::simulator {

namespace {

// The body around the screen: side bezels, and the taller ends that hold the speaker and the key.
constexpr int BEZEL = 18;
constexpr int END = 64;
constexpr int CORNER = 36;
constexpr int POLL_MS = 400;

}  // namespace

PhoneScreen::PhoneScreen(QWidget* parent) : QWidget(parent)
{
    // Without strong focus the widget would get no key events after a click, and typing would not
    // reach the focused field.
    setFocusPolicy(Qt::StrongFocus);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(PhoneDevice::LONG_PRESS_MS);
    QObject::connect(&m_longPress, &QTimer::timeout, this, [this] { OnLongPressTimer(); });
    m_poll.setInterval(POLL_MS);
    // The poll does not force, so an unchanged screen costs a capture and a text comparison but no
    // rendering.
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { Refresh(false); });
    m_poll.start();
    // The listener only queues the refresh: the zero timer runs it from the event loop, after the
    // code that called Show has returned. With this as the timer's context, a refresh still queued
    // at destruction is dropped.
    pal::ui::detail::UiState::Get().SetPresentListener([this] {
        QTimer::singleShot(0, this, [this] { Refresh(true); });
    });
    // Gives the widget its picture and fixed size before the first paint.
    Refresh(true);
}

PhoneScreen::~PhoneScreen()
{
    // The listener captures this, so it must be gone before the object is; UiState is reached
    // through Get() and may call it later.
    pal::ui::detail::UiState::Get().SetPresentListener(nullptr);
}

void PhoneScreen::Refresh(bool force)
{
    using pal::ui::detail::ScreenWalker;
    const auto screen = ScreenWalker::Capture();
    std::string snapshot = ScreenWalker::Snapshot(screen);
    // The snapshot text stands for the screen's content: equal text means the old picture is kept,
    // unless there is none yet.
    if (!force && snapshot == m_lastSnapshot && !m_picture.isNull()) {
        return;
    }
    m_lastSnapshot = std::move(snapshot);
    m_picture = pal::ui::detail::ScreenRenderer::Render(screen);
    // A screen that renders to nothing becomes a black picture of the same size, so the body and
    // ScreenRect still have dimensions to work from.
    if (m_picture.isNull()) {
        m_picture = QImage(screen.width, screen.height, QImage::Format_RGB32);
        m_picture.fill(Qt::black);
    }
    const bool landscape = m_picture.width() > m_picture.height();
    // The taller ends follow the long side. A 240x400 picture gives a body of 276x528 (240 + 2*18,
    // 400 + 2*64); turned to 400x240 it gives 528x276.
    const QSize body = landscape ? QSize(m_picture.width() + 2 * END, m_picture.height() + 2 * BEZEL)
                                 : QSize(m_picture.width() + 2 * BEZEL, m_picture.height() + 2 * END);
    if (size() != body) {
        setFixedSize(body);
    }
    update();
}

QRect PhoneScreen::ScreenRect() const
{
    // Agrees with Refresh's choice because the ends add more to the long side than the bezels add
    // to the short one. A square picture counts as portrait in both places.
    const bool landscape = width() > height();
    return landscape ? QRect(END, BEZEL, m_picture.width(), m_picture.height())
                     : QRect(BEZEL, END, m_picture.width(), m_picture.height());
}

void PhoneScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    // The one-pixel inset keeps the two-pixel outline, which is centred on the path, inside the
    // widget.
    body.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CORNER, CORNER);
    painter.fillPath(body, QColor(28, 30, 34));
    painter.setPen(QPen(QColor(90, 94, 102), 2));
    painter.drawPath(body);

    const QRect screen = ScreenRect();
    const bool landscape = width() > height();
    // Speaker slot at one end, the round key at the other.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 63, 70));
    if (landscape) {
        painter.drawRoundedRect(QRect(END / 2 - 3, height() / 2 - 40, 6, 80), 3, 3);
        painter.drawEllipse(QPoint(width() - END / 2, height() / 2), 18, 18);
    } else {
        painter.drawRoundedRect(QRect(width() / 2 - 40, END / 2 - 3, 80, 6), 3, 3);
        painter.drawEllipse(QPoint(width() / 2, height() - END / 2), 18, 18);
    }

    // Screen off is tested before background, so a dark phone shows black even when the
    // application is also in the background.
    if (!PhoneDevice::IsScreenOn()) {
        painter.fillRect(screen, Qt::black);
        return;
    }
    if (!PhoneDevice::IsForeground()) {
        painter.fillRect(screen, QColor(40, 60, 90));
        painter.setPen(Qt::white);
        painter.drawText(screen, Qt::AlignCenter, QStringLiteral("Tolvo is in the background\nPress Home to return"));
        return;
    }
    painter.drawImage(screen.topLeft(), m_picture);
}

bool PhoneScreen::ToScreen(const QPoint& widgetPoint, QPoint& screenPoint) const
{
    // In portrait the widget point (118, 164) becomes screen point (100, 100), as the screen
    // starts at (18, 64). Points on the body are refused and leave screenPoint untouched.
    const QRect screen = ScreenRect();
    if (!screen.contains(widgetPoint)) {
        return false;
    }
    screenPoint = widgetPoint - screen.topLeft();
    return true;
}

void PhoneScreen::Report(bool ok, const std::string& error)
{
    if (!ok && !error.empty()) {
        std::fprintf(stderr, "tolvo-client: %s\n", error.c_str());
    }
    // Let the reaction's posted work run before the picture is taken again.
    pal::runtime::EventLoop::GetInstance().ProcessReady();
    Refresh(true);
}

void PhoneScreen::mousePressEvent(QMouseEvent* event)
{
    QPoint point;
    if (event->button() != Qt::LeftButton || !ToScreen(event->position().toPoint(), point)) {
        return;
    }
    // Only a left press that starts on the screen arms the gesture; release and timer do nothing
    // without m_pressed.
    m_pressed = true;
    m_longPressDone = false;
    m_pressPoint = point;
    m_longPress.start();
}

void PhoneScreen::OnLongPressTimer()
{
    if (!m_pressed) {
        return;
    }
    // Reads the cursor's present position, since no move events are handled here.
    const QPoint now = mapFromGlobal(QCursor::pos()) - ScreenRect().topLeft();
    if ((now - m_pressPoint).manhattanLength() > PhoneDevice::DRAG_THRESHOLD_PX) {
        return;  // the finger moved: a drag, decided at release
    }
    // Set before the call so that the release which follows sends no tap or drag as well.
    m_longPressDone = true;
    std::string error;
    const bool ok = PhoneDevice::LongPressAt(m_pressPoint.x(), m_pressPoint.y(), error);
    Report(ok, error);
}

void PhoneScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    m_longPress.stop();
    if (m_longPressDone) {
        return;
    }
    // Not checked against the screen: a drag may end on the body or outside the window, giving
    // negative or oversized coordinates.
    const QPoint release = event->position().toPoint() - ScreenRect().topLeft();
    std::string error;
    bool ok = false;
    // Travel is the sum of both axes: 7 across and 5 down is 12, still a tap; 8 and 5 is 13, a
    // drag. A tap lands on the press point, not the release point.
    if ((release - m_pressPoint).manhattanLength() > PhoneDevice::DRAG_THRESHOLD_PX) {
        ok = PhoneDevice::Drag(m_pressPoint.x(), m_pressPoint.y(), release.x(), release.y(), error);
    } else {
        ok = PhoneDevice::TapAt(m_pressPoint.x(), m_pressPoint.y(), error);
    }
    Report(ok, error);
}

void PhoneScreen::keyPressEvent(QKeyEvent* event)
{
    std::string error;
    bool ok = false;
    if (event->key() == Qt::Key_Escape) {
        ok = PhoneDevice::Back(error);
    } else if (event->key() == Qt::Key_Backspace) {
        ok = PhoneDevice::BackspaceFocused(error);
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Only the first character is tested, but the whole text is sent. Keys with no printable
        // text, such as a lone Shift, go on to QWidget.
        ok = PhoneDevice::TypeIntoFocused(event->text().toStdString(), error);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    Report(ok, error);
}

}  // namespace pal::simulator
