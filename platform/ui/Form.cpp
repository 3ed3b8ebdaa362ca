/*
 * Manages a full-screen form: its header and footer, the area left for content, its orientation
 * and the canvases drawn on it. Style and orientation changes both go through ApplyStyle, which
 * creates the bars when first needed and places them by the current size. Canvases from the
 * GetCanvasN methods share one surface, whose drawing Describe passes on and BeforeDraw clears. A
 * change of orientation resizes everything first, then tells the listeners, then draws.
 */
#include "pal/ui/controls/Form.h"

#include "pal/graphics/Canvas.h"
#include "pal/graphics/internal/CanvasAccess.h"
#include "pal/graphics/internal/CanvasSurface.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/Header.h"
#include "ControlPeer_p.h"
#include "Dispatch_p.h"
#include "LayoutLoader_p.h"

namespace pal::ui::controls {

using pal::graphics::Point;
using pal::graphics::Rectangle;

namespace {
bool IsLandscape(pal::ui::OrientationStatus status)
{
    return status == pal::ui::ORIENTATION_STATUS_LANDSCAPE || status == pal::ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

pal::ui::OrientationStatus StatusFor(pal::ui::Orientation orientation)
{
    switch (orientation) {
    case pal::ui::ORIENTATION_LANDSCAPE:
        return pal::ui::ORIENTATION_STATUS_LANDSCAPE;
    case pal::ui::ORIENTATION_PORTRAIT_REVERSE:
        return pal::ui::ORIENTATION_STATUS_PORTRAIT_REVERSE;
    case pal::ui::ORIENTATION_LANDSCAPE_REVERSE:
        return pal::ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
    case pal::ui::ORIENTATION_AUTOMATIC:
        // Reads the device orientation at this moment; the result is a fixed status, not one that
        // follows later turns.
        return detail::UiState::Get().GetDeviceOrientation();
    default:
        return pal::ui::ORIENTATION_STATUS_PORTRAIT;
    }
}
}  // namespace

Form::Form() { Control::SetBounds(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT); }

Form::~Form() = default;

result Form::Construct(const pal::base::String& resourceId)
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    result r = detail::LayoutLoader::LoadForm(*this, resourceId);
    if (r != E_SUCCESS) {
        // Removes controls a failed load may have left. m_constructed stays false, so Construct
        // can be tried again.
        RemoveAllControlsNow();
        return r;
    }
    m_constructed = true;
    return E_SUCCESS;
}

result Form::Construct(unsigned long formStyle)
{
    if (m_constructed) {
        return E_INVALID_STATE;
    }
    m_constructed = true;
    return SetFormStyle(formStyle);
}

result Form::SetFormStyle(unsigned long formStyle)
{
    m_style = formStyle;
    ApplyStyle();
    MarkChanged();
    return E_SUCCESS;
}

void Form::ApplyStyle()
{
    // Bars are made once and kept when a later style leaves them out; GetHeader and GetFooter then
    // return null, and the same object returns with the style.
    if (HasHeader() && !m_pHeader) {
        m_pHeader = std::make_unique<Header>();
        m_pHeader->m_pForm = this;
    }
    if (HasFooter() && !m_pFooter) {
        m_pFooter = std::make_unique<Footer>();
        m_pFooter->m_pForm = this;
    }
    const int top = HasIndicator() ? INDICATOR_HEIGHT : 0;
    if (m_pHeader) {
        // The header starts below the indicator, if there is one, and the footer sits on the
        // bottom edge. Both depend on the form's size, so ApplyStyle must run after each resize.
        m_pHeader->SetBounds(0, top, GetWidth(), HEADER_HEIGHT);
    }
    if (m_pFooter) {
        m_pFooter->SetBounds(0, GetHeight() - FOOTER_HEIGHT, GetWidth(), FOOTER_HEIGHT);
    }
}

Header* Form::GetHeader() const { return HasHeader() ? m_pHeader.get() : nullptr; }

Footer* Form::GetFooter() const { return HasFooter() ? m_pFooter.get() : nullptr; }

Rectangle Form::GetClientAreaBounds() const
{
    const Point origin = GetClientOrigin();
    int bottom = 0;
    if (HasFooter() && m_pFooter && m_pFooter->GetShowState()) {
        bottom = FOOTER_HEIGHT;
    }
    // The height is what remains below the top bars and above a shown footer. A hidden footer
    // gives its space to the client area.
    return Rectangle(0, origin.y, GetWidth(), GetHeight() - origin.y - bottom);
}

Point Form::GetClientOrigin() const
{
    int top = HasIndicator() ? INDICATOR_HEIGHT : 0;
    // A hidden header takes no space, even though ApplyStyle still gives it bounds.
    if (HasHeader() && m_pHeader && m_pHeader->GetShowState()) {
        top += HEADER_HEIGHT;
    }
    return Point(0, top);
}

result Form::SetBackgroundColor(const pal::graphics::Color& color)
{
    m_background = color;
    MarkChanged();
    return E_SUCCESS;
}

result Form::SetTitleText(const pal::base::String& title)
{
    if (Header* header = GetHeader()) {
        return header->SetTitleText(title);
    }
    // The style has no header, so there is nowhere to put the title.
    return E_INVALID_STATE;
}

void Form::EnsureSurface() const
{
    const pal::graphics::Dimension size(GetWidth(), GetHeight());
    if (!m_surface) {
        m_surface = pal::graphics::internal::CanvasSurface::Create(size);
    } else if (m_surface->GetSize() != size) {
        // Resizes the existing surface rather than replacing it, so canvases already handed out
        // keep sharing it with new ones.
        m_surface->Resize(size);
    }
}

void Form::BeforeDraw()
{
    // What was drawn on the form's canvases lasts until the next draw.
    if (m_surface) {
        m_surface->Resize(pal::graphics::Dimension(GetWidth(), GetHeight()));
        m_surface->ClearDrawOps();
    }
}

pal::graphics::Canvas* Form::GetCanvasN() const { return GetCanvasN(0, 0, GetWidth(), GetHeight()); }

pal::graphics::Canvas* Form::GetClientAreaCanvasN() const { return GetCanvasN(GetClientAreaBounds()); }

pal::graphics::Canvas* Form::GetCanvasN(const Rectangle& bounds) const
{
    return GetCanvasN(bounds.x, bounds.y, bounds.width, bounds.height);
}

// Returns a new canvas that the caller must delete, or null with the reason in the last result.
pal::graphics::Canvas* Form::GetCanvasN(int x, int y, int width, int height) const
{
    EnsureSurface();
    Rectangle area(x, y, width, height);
    // Keep the canvas inside the form: what falls outside would not be seen anyway.
    if (area.x < 0) { area.width += area.x; area.x = 0; }
    // Moving an edge to 0 also shortens that side: x -10 with width 100 becomes x 0 with width 90.
    // An area wholly outside ends with a size of zero or less and is refused below.
    if (area.y < 0) { area.height += area.y; area.y = 0; }
    area.width = std::min(area.width, GetWidth() - area.x);
    area.height = std::min(area.height, GetHeight() - area.y);
    if (!m_surface || area.width <= 0 || area.height <= 0) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    auto* canvas = new pal::graphics::Canvas();
    result r = pal::graphics::internal::CanvasAccess::ConstructOnSurface(*canvas, m_surface, area);
    if (r != E_SUCCESS) {
        delete canvas;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return canvas;
}

result Form::SetOrientation(pal::ui::Orientation orientation)
{
    m_orientation = orientation;
    const pal::ui::OrientationStatus status = StatusFor(orientation);
    // Compares the resulting status, not the requested orientation: choosing automatic on a device
    // already held the form's way causes no callbacks and no draw.
    if (status != m_status) {
        ApplyStatus(status, true);
    }
    return E_SUCCESS;
}

void Form::ApplyStatus(pal::ui::OrientationStatus status, bool notify)
{
    const bool landscape = IsLandscape(status);
    m_status = status;
    // The screen constants are for portrait, so landscape swaps them.
    const int width = landscape ? SCREEN_HEIGHT : SCREEN_WIDTH;
    const int height = landscape ? SCREEN_WIDTH : SCREEN_HEIGHT;
    Control::SetBounds(0, 0, width, height);
    // Comes after SetBounds because the bars take their width and position from the new size.
    ApplyStyle();
    for (Control* child : detail::ControlPeer::Children(*this)) {
        detail::ControlPeer::ApplyOrientation(*child, landscape);
    }
    if (m_surface) {
        m_surface->Resize(pal::graphics::Dimension(width, height));
    }
    MarkChanged();
    // Without notify, the new layout is applied but neither the listeners nor Draw are called.
    if (!notify) {
        return;
    }
    const std::uint64_t id = detail::ControlPeer::Id(*this);
    detail::Notify(id, m_orientationListeners,
                   [this, status](pal::ui::IOrientationEventListener& l) { l.OnOrientationChanged(*this, status); });
    // A listener may have deleted the form, so Draw is called only if the id is still alive.
    // Drawing last also lets it show what the listeners changed.
    if (detail::UiState::Get().IsAlive(id)) {
        Draw();
    }
}

result Form::AddOrientationEventListener(pal::ui::IOrientationEventListener& listener)
{
    return detail::AddListener(m_orientationListeners, listener);
}

result Form::RemoveOrientationEventListener(pal::ui::IOrientationEventListener& listener)
{
    return detail::RemoveListener(m_orientationListeners, listener);
}

void Form::Describe(detail::ViewNode& node) const
{
    node.kind = "Form";
    node.background = m_background;
    node.clientArea = GetClientAreaBounds();
    node.Prop("resource", m_resourceName.ToStdString());
    node.Prop("orientation", static_cast<int>(m_status));
    node.Prop("style", static_cast<int>(m_style));
    // An unused or cleared surface is left out, so the node carries one only when there is
    // something drawn.
    if (m_surface && !m_surface->GetDrawOps().empty()) {
        node.surface = m_surface;
        node.surfaceRect = Rectangle(0, 0, GetWidth(), GetHeight());
    }
}

}  // namespace pal::ui::controls
