#pragma once
// A screen. Built from a layout resource (res/layouts/<name>.xml: style, header, footer and child
// controls with portrait and landscape bounds) or empty from a style.
//
// Geometry, fixed for the 480 x 800 screen (800 x 480 in landscape): the indicator takes 38 px at
// the top, the header 96 px below it, the footer 98 px at the bottom, each only when the style has
// it and it is shown. The client area is what remains; child controls and canvases are positioned
// relative to it.
//
// Life cycle: Frame::AddControl calls OnInitializing (non-zero fails the add); Frame::RemoveControl
// calls OnTerminating, then destroys the form. Draw() calls OnDraw() before the children's.
// Orientation: SetOrientation(1 portrait, 6 follow the device). When the status changes, the form
// and its layout controls take their bounds for the new orientation, the orientation listeners hear
// the change, then the form is drawn.
#include <memory>
#include <vector>

#include "pal/graphics/Color.h"
#include "pal/ui/Container.h"
#include "pal/ui/IOrientationEventListener.h"

namespace pal::graphics {
class Canvas;
namespace internal { class CanvasSurface; }
}  // namespace pal::graphics

namespace pal::ui::controls {

class Footer;
class Header;
class IFormBackEventListener;

enum FormStyle {
    FORM_STYLE_NORMAL = 0x0000,
    FORM_STYLE_INDICATOR = 0x0002,
    FORM_STYLE_HEADER = 0x0010,
    FORM_STYLE_FOOTER = 0x2000,
};

class Form : public Container {
public:
    static constexpr int SCREEN_WIDTH = 480;
    static constexpr int SCREEN_HEIGHT = 800;
    static constexpr int INDICATOR_HEIGHT = 38;
    static constexpr int HEADER_HEIGHT = 96;
    static constexpr int FOOTER_HEIGHT = 98;

    Form();
    ~Form() override;

    // E_FILE_NOT_FOUND for an unknown resource, E_PARSING_FAILED for a malformed one.
    result Construct(const pal::base::String& resourceId);
    result Construct(unsigned long formStyle);

    virtual result OnInitializing() { return E_SUCCESS; }
    virtual result OnTerminating() { return E_SUCCESS; }

    unsigned long GetFormStyle() const { return m_style; }
    result SetFormStyle(unsigned long formStyle);
    bool HasIndicator() const { return (m_style & FORM_STYLE_INDICATOR) != 0; }
    bool HasHeader() const { return (m_style & FORM_STYLE_HEADER) != 0; }
    bool HasFooter() const { return (m_style & FORM_STYLE_FOOTER) != 0; }
    Header* GetHeader() const;  // null when the style has none
    Footer* GetFooter() const;
    pal::graphics::Rectangle GetClientAreaBounds() const;
    result SetBackgroundColor(const pal::graphics::Color& color);
    pal::graphics::Color GetBackgroundColor() const { return m_background; }
    result SetTitleText(const pal::base::String& title);

    // A canvas over the whole form (or a part of it, in form coordinates: the indicator's top is 0);
    // the caller deletes it. What is drawn stays on the form, under its controls, until its next
    // Draw(). GetClientAreaCanvasN gives the client area, in client-area coordinates.
    pal::graphics::Canvas* GetCanvasN() const;
    pal::graphics::Canvas* GetCanvasN(const pal::graphics::Rectangle& bounds) const;
    pal::graphics::Canvas* GetCanvasN(int x, int y, int width, int height) const;
    pal::graphics::Canvas* GetClientAreaCanvasN() const;

    result SetOrientation(pal::ui::Orientation orientation);
    pal::ui::Orientation GetOrientation() const { return m_orientation; }
    pal::ui::OrientationStatus GetOrientationStatus() const { return m_status; }
    result AddOrientationEventListener(pal::ui::IOrientationEventListener& listener);
    result RemoveOrientationEventListener(pal::ui::IOrientationEventListener& listener);

    void SetFormBackEventListener(IFormBackEventListener* pListener) { m_pBackListener = pListener; }
    IFormBackEventListener* GetFormBackEventListener() const { return m_pBackListener; }

private:
    friend class detail::ControlPeer;
    void Describe(detail::ViewNode& node) const override;
    pal::graphics::Point GetClientOrigin() const override;
    void BeforeDraw() override;
    void ApplyStyle();
    void ApplyStatus(pal::ui::OrientationStatus status, bool notify);
    void EnsureSurface() const;

    unsigned long m_style = FORM_STYLE_NORMAL;
    bool m_constructed = false;
    pal::base::String m_resourceName;
    std::unique_ptr<Header> m_pHeader;
    std::unique_ptr<Footer> m_pFooter;
    pal::graphics::Color m_background{255, 255, 255, 255};
    pal::ui::Orientation m_orientation = pal::ui::ORIENTATION_PORTRAIT;
    pal::ui::OrientationStatus m_status = pal::ui::ORIENTATION_STATUS_PORTRAIT;
    std::vector<pal::ui::IOrientationEventListener*> m_orientationListeners;
    IFormBackEventListener* m_pBackListener = nullptr;
    bool m_multipoint = false;
    mutable std::shared_ptr<pal::graphics::internal::CanvasSurface> m_surface;
};

}  // namespace pal::ui::controls
