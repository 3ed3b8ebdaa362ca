/*
 * Turns a captured ScreenView into a tree of Qt widgets and grabs that tree as an image or PNG
 * file. BuildWidgets makes the root and calls MakeWidget for the form, popups, menus and message
 * boxes; MakeWidget and AddChildren then recurse through the child nodes. Kinds with a fitting Qt
 * widget are styled by style sheet, and the rest become a NodeWidget, which paints from its own
 * copy of the node. Creation order is stacking order, so the sequence of calls decides what covers
 * what.
 */
#include "ScreenRenderer_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "pal/graphics/internal/QtBridge_p.h"
#include "pal/runtime/EventLoop.h"
#include "pal/ui/controls/Form.h"

namespace pal::ui::detail {

namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans";
constexpr int ROW_ANNEX_WIDTH = 96;

QColor ToQt(const pal::graphics::Color& c) { return QColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha()); }

QString ToQt(const pal::base::String& s)
{
    // The length is passed along so that the text does not have to end in a NUL.
    return QString::fromUtf16(s.GetPointer(), s.GetLength());
}

QRect ToQt(const pal::graphics::Rectangle& r) { return QRect(r.x, r.y, r.width, r.height); }

QString Css(const pal::graphics::Color& c)
{
    return QString("rgba(%1,%2,%3,%4)").arg(c.GetRed()).arg(c.GetGreen()).arg(c.GetBlue()).arg(c.GetAlpha());
}

QFont FontOf(int size, bool bold = false)
{
    QFont font(FONT_FAMILY);
    // A size of zero or less means 24 pixels, and small sizes are raised to 8, so 5 gives 8.
    // MakeWidget repeats this rule for its style sheets.
    font.setPixelSize(std::max(8, size > 0 ? size : 24));
    font.setBold(bold);
    return font;
}

Qt::Alignment AlignOf(int h, int v)
{
    // Values outside the listed ones fall back to left and to the vertical middle: h = 1, v = 1 is
    // centred both ways, and h = 0, v = 0 is top left.
    Qt::Alignment a = h == 1 ? Qt::AlignHCenter : h == 2 ? Qt::AlignRight : Qt::AlignLeft;
    a |= v == 0 ? Qt::AlignTop : v == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

void DrawImage(QPainter& p, const QRect& area, const std::shared_ptr<pal::graphics::Bitmap>& bitmap)
{
    if (bitmap) {
        // The picture is stretched to fill the area, whatever its proportions.
        p.drawImage(area, pal::graphics::internal::BitmapImage(*bitmap));
    }
}

void DrawElidedText(QPainter& p, const QRect& area, const QString& text, int h, int v, bool wrap)
{
    if (wrap) {
        p.drawText(area, static_cast<int>(AlignOf(h, v)) | Qt::TextWordWrap, text);
        return;
    }
    // The text is measured with the painter's current font, so callers must set the font first.
    // Wrapped text takes the branch above and is not shortened.
    const QString elided = p.fontMetrics().elidedText(text, Qt::ElideRight, area.width());
    p.drawText(area, static_cast<int>(AlignOf(h, v)), elided);
}

// Buttons of a bar or menu, painted from the model's parts.
void DrawParts(QPainter& p, const ViewNode& node, int radius)
{
    for (const ViewPart& part : node.parts) {
        const QRect r = ToQt(part.rect);
        p.setPen(Qt::NoPen);
        p.setBrush(ToQt(part.color));
        p.drawRoundedRect(r, radius, radius);
        if (part.icon) {
            const QImage& icon = pal::graphics::internal::BitmapImage(*part.icon);
            // The icon is scaled up or down to fit 80 percent of the part with its proportions
            // kept. In a 100 by 50 part the limit is 80 by 40, so a square icon becomes 40 by 40.
            QRect target(QPoint(0, 0), icon.size().scaled(r.size() * 0.8, Qt::KeepAspectRatio));
            target.moveCenter(r.center());
            p.drawImage(target, icon);
        }
        if (!part.text.IsEmpty()) {
            p.setPen(ToQt(part.textColor));
            p.setFont(FontOf(26));
            // Text comes after the icon and so lies over it when a part has both.
            DrawElidedText(p, r.adjusted(6, 0, -6, 0), ToQt(part.text), 1, 1, false);
        }
    }
}

// A widget that paints what its view node describes.
class NodeWidget : public QWidget {
public:
    // The node is copied because painting happens later than construction, when the caller's node
    // may be gone.
    NodeWidget(const ViewNode& node, QWidget* parent) : QWidget(parent), m_node(node) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const std::string& kind = m_node.kind;
        if (kind == "Form") {
            PaintForm(p);
        } else if (kind == "Header") {
            p.fillRect(rect(), ToQt(m_node.background));
            p.setPen(ToQt(m_node.textColor));
            p.setFont(FontOf(36, true));
            // Without buttons the title starts 24 pixels from the left. With buttons it is
            // centred, and 150 pixels are kept free on both sides so that it stays in the middle
            // of the bar.
            const int left = m_node.parts.empty() ? 24 : 150;
            DrawElidedText(p, rect().adjusted(left, 0, -left, 0), ToQt(m_node.text), m_node.parts.empty() ? 0 : 1, 1,
                           false);
            DrawParts(p, m_node, 8);
        } else if (kind == "Footer") {
            p.fillRect(rect(), ToQt(m_node.background));
            DrawParts(p, m_node, 8);
        } else if (kind == "ListView" || kind == "GroupedListView") {
            PaintList(p);
        } else if (kind == "Popup" || kind == "MessageBox") {
            PaintWindow(p);
        } else if (kind == "ContextMenu") {
            p.setPen(Qt::NoPen);
            p.setBrush(ToQt(m_node.background));
            p.drawRoundedRect(rect(), 10, 10);
            DrawParts(p, m_node, 0);
            p.setPen(QColor(255, 255, 255, 60));
            // Starting at 1 puts a line at the top of each entry but the first, so three entries
            // get two lines. The lines come after DrawParts, which would otherwise paint over
            // them.
            for (size_t i = 1; i < m_node.parts.size(); ++i) {
                const int y = m_node.parts[i].rect.y;
                p.drawLine(12, y, width() - 12, y);
            }
        } else {
            // The remaining kinds, such as a panel or a label with a picture, get a background
            // with the image over it; their children are widgets of their own.
            p.fillRect(rect(), ToQt(m_node.background));
            DrawImage(p, rect(), m_node.image);
            if (kind == "SearchBar") {
                PaintSearchBar(p);
            }
        }
    }

private:
    void PaintForm(QPainter& p)
    {
        p.fillRect(rect(), ToQt(m_node.background));
        if (m_node.surface) {
            // The canvas goes over the background, while the form's controls are child widgets and
            // appear above it.
            p.drawImage(ToQt(m_node.surfaceRect), pal::graphics::internal::BitmapImage(m_node.surface->GetRaster()));
        }
        bool indicator = false;
        // Properties are key and value texts, so the style arrives as a decimal number and is
        // parsed before its bit is tested. A form without a style property gets no indicator bar.
        for (const auto& [key, value] : m_node.props) {
            if (key == "style") {
                indicator = (std::stoi(value) & pal::ui::controls::FORM_STYLE_INDICATOR) != 0;
            }
        }
        if (!indicator) {
            return;
        }
        const QRect bar(0, 0, width(), pal::ui::controls::Form::INDICATOR_HEIGHT);
        p.fillRect(bar, QColor(20, 20, 24));
        p.setPen(QColor(235, 235, 235));
        p.setFont(FontOf(22, true));
        // The clock text is formatted in UTC, so the host's time zone does not shift it.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(pal::runtime::EventLoop::GetInstance().WallTicksMs(), Qt::UTC);
        p.drawText(bar.adjusted(0, 0, -14, 0), Qt::AlignRight | Qt::AlignVCenter, now.toString("HH:mm"));
        // Signal bars and a battery, drawn plainly.
        for (int i = 0; i < 4; ++i) {
            // The top moves up by as much as the height grows, so the four bars share a bottom
            // edge: the first is y 26, height 6 and the last y 14, height 18, both ending at 32.
            p.fillRect(QRect(14 + i * 9, 26 - i * 4, 6, 6 + i * 4), QColor(235, 235, 235));
        }
        const QRect battery(width() - 120, 11, 34, 16);
        p.setPen(QColor(235, 235, 235));
        p.setBrush(Qt::NoBrush);
        p.drawRect(battery);
        // The larger inset on the right leaves part of the outline unfilled. The level is fixed
        // and does not follow any device state.
        p.fillRect(battery.adjusted(3, 3, -8, -3), QColor(120, 200, 120));
        p.fillRect(QRect(battery.right() + 1, 16, 3, 6), QColor(235, 235, 235));
    }

    void PaintList(QPainter& p)
    {
        p.fillRect(rect(), ToQt(m_node.background));
        // The list's own text stands in only while there are no rows.
        if (m_node.rows.empty() && !m_node.text.IsEmpty()) {
            p.setPen(ToQt(m_node.textColor));
            p.setFont(FontOf(32));
            p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToQt(m_node.text));
        }
        for (const ViewRow& row : m_node.rows) {
            const QRect r = ToQt(row.rect);
            p.fillRect(r, ToQt(row.background));
            for (const ViewElement& e : row.elements) {
                // Element rectangles are relative to their row: an element at y 10 in a row at y
                // 200 is drawn at y 210.
                const QRect er = ToQt(e.rect).translated(r.topLeft());
                if (e.kind == ViewElement::TEXT) {
                    p.setPen(ToQt(e.color));
                    p.setFont(FontOf(e.textSize));
                    DrawElidedText(p, er, ToQt(e.text), e.hAlign, e.vAlign, false);
                } else if (e.bitmap) {
                    const QImage& image = pal::graphics::internal::BitmapImage(*e.bitmap);
                    if (e.kind == ViewElement::RICH) {
                        // Rich content is drawn at its own pixel size from the top left corner and
                        // is not fitted to the element.
                        p.drawImage(er.topLeft(), image);
                    } else {
                        // Other bitmaps are not enlarged, and each side is limited separately: a
                        // 100 by 40 picture in a 60 by 60 element is drawn 60 by 40.
                        p.drawImage(QRect(er.topLeft(), image.size().boundedTo(er.size())), image);
                    }
                }
            }
            // The annex is painted after the elements so that it stays visible where they reach
            // under it.
            PaintAnnex(p, r, row);
            if (!row.header) {
                p.setPen(QColor(215, 215, 215));
                p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            }
        }
    }

    void PaintAnnex(QPainter& p, const QRect& r, const ViewRow& row)
    {
        // Annex 2 is a sliding switch, 1 and 4 are a tick box, and other values paint nothing. In
        // a row spanning x 0 to 479 the track starts at 479 - 96 + 8 = 391, with the knob at 395
        // when off and 432 when on.
        if (row.annex == 2) {
            const QRect track(r.right() - ROW_ANNEX_WIDTH + 8, r.center().y() - 20, 78, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(row.checked ? QColor(111, 58, 131) : QColor(190, 190, 190));
            p.drawRoundedRect(track, 20, 20);
            p.setBrush(Qt::white);
            const int knobX = row.checked ? track.right() - 36 : track.left() + 4;
            p.drawEllipse(QRect(knobX, track.top() + 4, 32, 32));
        } else if (row.annex == 1 || row.annex == 4) {
            const QRect box(r.right() - 60, r.center().y() - 18, 36, 36);
            p.setPen(QPen(QColor(111, 58, 131), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 6, 6);
            if (row.checked) {
                QPainterPath tick;
                tick.moveTo(box.left() + 7, box.center().y());
                tick.lineTo(box.center().x() - 2, box.bottom() - 8);
                tick.lineTo(box.right() - 6, box.top() + 8);
                p.drawPath(tick);
            }
        }
    }

    void PaintWindow(QPainter& p)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQt(m_node.background));
        p.drawRoundedRect(rect(), 14, 14);
        // A popup needs only its frame and title here, because its controls are child widgets. The
        // title fills the strip above the client area. A message box goes on to paint its title,
        // text and buttons itself.
        if (m_node.kind == "Popup") {
            if (!m_node.text.IsEmpty()) {
                p.setPen(ToQt(m_node.textColor));
                p.setFont(FontOf(30, true));
                p.drawText(QRect(0, 0, width(), m_node.clientArea.y), Qt::AlignCenter, ToQt(m_node.text));
            }
            return;
        }
        std::string title;
        int style = 0;
        for (const auto& [key, value] : m_node.props) {
            if (key == "title") {
                title = value;
            } else if (key == "style") {
                style = std::stoi(value);
            }
        }
        int top = 20;
        p.setPen(Qt::black);
        if (!title.empty()) {
            p.setFont(FontOf(30, true));
            p.drawText(QRect(20, top, width() - 40, 44), Qt::AlignCenter, QString::fromStdString(title));
            // The title takes 50 pixels from the message, whose area then starts at 70 instead of
            // 20.
            top += 50;
        }
        // The count has to match the filled labels in the table row for the same style: style 4
        // gives three buttons and the row "Yes", "No", "Cancel". A new style needs both places
        // changed.
        const int buttons = style == 0 ? 0 : (style == 1 ? 1 : (style == 4 ? 3 : 2));
        p.setFont(FontOf(m_node.textSize));
        // The message is centred in what is left between the title and the buttons. In a 300 high
        // box with title and buttons it gets 300 - 70 - 100 = 130 pixels.
        p.drawText(QRect(24, top, width() - 48, height() - top - (buttons ? 100 : 20)),
                   Qt::AlignCenter | Qt::TextWordWrap, ToQt(m_node.text));
        static const char* labels[6][3] = {{"", "", ""},       {"OK", "", ""},          {"OK", "Cancel", ""},
                                           {"Yes", "No", ""},  {"Yes", "No", "Cancel"}, {"Retry", "Cancel", ""}};
        for (int i = 0; i < buttons; ++i) {
            // The buttons share the width left after 20 pixel margins and 12 pixel gaps. Three in
            // a 480 wide box are (480 - 40 - 24) / 3 = 138 wide and start at 20, 170 and 320.
            const int w = (width() - 40 - (buttons - 1) * 12) / buttons;
            const QRect b(20 + i * (w + 12), height() - 88, w, 68);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(77, 33, 91));
            p.drawRoundedRect(b, 8, 8);
            p.setPen(Qt::white);
            p.setFont(FontOf(28));
            p.drawText(b, Qt::AlignCenter, labels[style][i]);
        }
    }

    void PaintSearchBar(QPainter& p)
    {
        QRect field = rect().adjusted(10, 10, -10, -10);
        if (!m_node.parts.empty()) {
            // Only the right edge moves, so that the field ends 10 pixels before the first button:
            // with that button at x 380 it ends at 370.
            field.setRight(m_node.parts.front().rect.x - 10);
        }
        p.setPen(QColor(190, 190, 190));
        p.setBrush(Qt::white);
        p.drawRoundedRect(field, 10, 10);
        p.setFont(FontOf(m_node.textSize));
        // With no text typed, the guide text is shown in grey instead of the node's text colour.
        const bool empty = m_node.text.IsEmpty();
        p.setPen(empty ? QColor(150, 150, 150) : ToQt(m_node.textColor));
        DrawElidedText(p, field.adjusted(14, 0, -14, 0), ToQt(empty ? m_node.guideText : m_node.text), 0, 1, false);
        DrawParts(p, m_node, 8);
    }

    ViewNode m_node;
};

// Declared ahead because AddChildren and MakeWidget call each other.
QWidget* MakeWidget(const ViewNode& node, QWidget* parent, const pal::graphics::Rectangle& parentBounds);

void AddChildren(const ViewNode& node, QWidget* widget)
{
    for (const ViewNode& child : node.children) {
        MakeWidget(child, widget, node.bounds);
    }
}

// Picks the widget by the node's kind, places it inside the parent and then builds its children.
// The Qt parent owns the result, so the returned pointer must not be deleted separately. Labels
// and buttons with an image skip the plain Qt widgets and are painted by NodeWidget.
QWidget* MakeWidget(const ViewNode& node, QWidget* parent, const pal::graphics::Rectangle& parentBounds)
{
    QWidget* widget = nullptr;
    const QString textStyle = QString("color:%1; font-family:'%2'; font-size:%3px;")
                                  .arg(Css(node.textColor))
                                  .arg(FONT_FAMILY)
                                  .arg(std::max(8, node.textSize > 0 ? node.textSize : 24));
    if (node.kind == "Label" && !node.image) {
        auto* label = new QLabel(ToQt(node.text), parent);
        label->setAlignment(AlignOf(node.hAlign, node.vAlign));
        label->setWordWrap(true);
        label->setStyleSheet(QString("QLabel{background:%1; %2 font-weight:%3;}")
                                 .arg(Css(node.background))
                                 .arg(textStyle)
                                 .arg(node.bold ? "bold" : "normal"));
        widget = label;
    } else if (node.kind == "Button" && !node.image) {
        auto* button = new QPushButton(ToQt(node.text), parent);
        button->setEnabled(node.enabled);
        button->setStyleSheet(QString("QPushButton{background:%1; %2 border:none; border-radius:10px;}")
                                  .arg(Css(node.background))
                                  .arg(textStyle));
        widget = button;
    } else if (node.kind == "CheckButton") {
        auto* check = new QCheckBox(ToQt(node.text), parent);
        // The tick comes from the "selected" property; without it the box stays unticked.
        for (const auto& [key, value] : node.props) {
            if (key == "selected") {
                check->setChecked(value == "true");
            }
        }
        check->setStyleSheet(QString("QCheckBox{%1} QCheckBox::indicator{width:32px; height:32px;}").arg(textStyle));
        widget = check;
    } else if (node.kind == "EditField") {
        auto* edit = new QLineEdit(ToQt(node.text), parent);
        edit->setPlaceholderText(ToQt(node.guideText));
        edit->setStyleSheet(QString("QLineEdit{background:%1; %2 border:2px solid %3; border-radius:8px; padding:4px 10px;}")
                                .arg(Css(node.background))
                                .arg(textStyle)
                                .arg(node.focused ? "rgb(111,58,131)" : "rgb(190,190,190)"));
        widget = edit;
    } else if (node.kind == "EditArea") {
        auto* area = new QPlainTextEdit(ToQt(node.text), parent);
        area->setPlaceholderText(ToQt(node.guideText));
        area->setStyleSheet(QString("QPlainTextEdit{background:%1; %2 border:2px solid rgb(190,190,190); border-radius:8px;}")
                                .arg(Css(node.background))
                                .arg(textStyle));
        widget = area;
    } else if (node.kind == "Web") {
        // A page is shown plainly: its title and text, read-only.
        auto* page = new QPlainTextEdit(ToQt(node.text), parent);
        page->setReadOnly(true);
        page->setStyleSheet(QString("QPlainTextEdit{background:white; %1 border:none;}").arg(textStyle));
        widget = page;
    } else {
        widget = new NodeWidget(node, parent);
        if (node.kind == "Label" || node.kind == "Button") {
            // A picture with text on top: the text as a transparent label over the painted picture.
            auto* label = new QLabel(ToQt(node.text), widget);
            label->setAlignment(AlignOf(node.hAlign, node.vAlign));
            label->setStyleSheet(QString("QLabel{background:transparent; %1}").arg(textStyle));
            // The text label covers the whole picture, so the alignment works against the
            // control's full size. Its position is 0,0 because its parent is the painted widget,
            // not the screen.
            label->setGeometry(0, 0, node.bounds.width, node.bounds.height);
        }
    }
    // Node bounds are screen coordinates, while Qt places a child relative to its parent. A child
    // at 30,210 in a parent at 10,200 goes to 20,10.
    widget->setGeometry(node.bounds.x - parentBounds.x, node.bounds.y - parentBounds.y, node.bounds.width,
                        node.bounds.height);
    const pal::graphics::Point origin(node.bounds.x, node.bounds.y);
    AddChildren(node, widget);
    return widget;
}

// The dimmed screen behind popups and message boxes.
class DimWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // An alpha of 110 out of 255 darkens what lies below by about 43 percent.
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    }
};

}  // namespace

std::unique_ptr<QWidget> ScreenRenderer::BuildWidgets(const ScreenView& screen)
{
    // Widgets need a QApplication; a plain QCoreApplication, or none at all, gives null here.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    auto root = std::make_unique<QWidget>();
    // The tree exists only to be grabbed, and this attribute keeps its window off the display.
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->setFixedSize(screen.width, screen.height);
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    // The root is black, which is what remains visible where no form covers it.
    palette.setColor(QPalette::Window, Qt::black);
    root->setPalette(palette);
    const pal::graphics::Rectangle screenRect(0, 0, screen.width, screen.height);
    if (screen.hasForm) {
        MakeWidget(screen.form, root.get(), screenRect);
    }
    // One layer dims the form however many popups and boxes are open, and menus alone do not dim
    // it. It has to be created after the form and before the popups to lie between them.
    if (!screen.popups.empty() || !screen.boxes.empty()) {
        auto* dim = new DimWidget(root.get());
        dim->setGeometry(0, 0, screen.width, screen.height);
    }
    for (const ViewNode& popup : screen.popups) {
        MakeWidget(popup, root.get(), screenRect);
    }
    for (const ViewNode& menu : screen.menus) {
        MakeWidget(menu, root.get(), screenRect);
    }
    // Message boxes come last so that they lie above popups and menus.
    for (const ViewNode& box : screen.boxes) {
        MakeWidget(box, root.get(), screenRect);
    }
    return root;
}

QImage ScreenRenderer::Render(const ScreenView& screen)
{
    // An exception gives the same null image as a missing QApplication, so SavePng reports both as
    // E_INVALID_STATE.
    try {
        std::unique_ptr<QWidget> root = BuildWidgets(screen);
        if (!root) {
            return QImage();
        }
        root->ensurePolished();
        // Grabbing paints the whole tree synchronously. The root then goes out of scope and takes
        // its child widgets with it.
        return root->grab().toImage();
    } catch (...) {
        return QImage();
    }
}

result ScreenRenderer::SavePng(const ScreenView& screen, const std::string& hostPath)
{
    const QImage image = Render(screen);
    if (image.isNull()) {
        return E_INVALID_STATE;
    }
    // E_IO here means that the picture existed but could not be written.
    return image.save(QString::fromStdString(hostPath), "PNG") ? E_SUCCESS : E_IO;
}

}  // namespace pal::ui::detail
