#pragma once
// Inside the layer only (Qt): the screen presented by real widgets, built from a captured screen.
// Each control becomes a widget (labels, buttons, check boxes and line edits are Qt's own; lists,
// header, footer, popups and menus paint their model); the widgets are grabbed for a picture.
#include <QImage>
#include <memory>
#include <string>

#include "pal/base/Result.h"
#include "ScreenWalker_p.h"

class QWidget;

namespace pal::ui::detail {

class ScreenRenderer {
public:
    // A widget tree of the whole screen (the caller owns it); null without a QApplication.
    static std::unique_ptr<QWidget> BuildWidgets(const ScreenView& screen);
    // The screen as a picture (null image without a QApplication).
    static QImage Render(const ScreenView& screen);
    [[nodiscard]] static result SavePng(const ScreenView& screen, const std::string& hostPath);
};

}  // namespace pal::ui::detail
