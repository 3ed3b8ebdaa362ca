/*
 * Copies the live controls into a ScreenView and can write such a view as indented text. Capture
 * starts from UiState: it walks the current form and adds its header and footer, then resolves the
 * ids of shown popups, menus and message boxes. Walk builds one node per visible control and
 * recurses into containers. Snapshot works on the captured view alone, so text and picture can
 * come from the same capture.
 */
#include "ScreenWalker_p.h"

#include <cstdio>
#include <sstream>

#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Frame.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/MessageBox.h"
#include "pal/ui/controls/Popup.h"
#include "ControlPeer_p.h"
#include "UiState_p.h"

namespace pal::ui::detail {

using pal::graphics::Rectangle;

namespace {

std::string RectText(const Rectangle& r)
{
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height) + ")";
}

std::string ColorText(const pal::graphics::Color& c)
{
    char text[16];
    // Alpha comes first: opaque red is written as "#FFFF0000".
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", c.GetAlpha(), c.GetRed(), c.GetGreen(), c.GetBlue());
    return text;
}

std::string Quoted(const pal::base::String& text)
{
    std::string out = "\"";
    for (char c : text.ToStdString()) {
        // Line breaks are escaped so that a text cannot split its node's line, and quotes and
        // backslashes so that the end of the text stays clear.
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A form part (header, footer) in screen coordinates.
ViewNode Part(const Control& part)
{
    ViewNode node;
    ControlPeer::Describe(part, node);
    node.name = part.GetName();
    // The part's own bounds are used as they are, without the ScreenBounds step that Walk applies.
    node.bounds = part.GetBounds();
    node.shown = part.GetShowState();
    node.enabled = part.IsEnabled();
    return node;
}

// Writes a node's line, then its parts, rows and canvas, and last its children one level deeper.
// Depth 2 indents by four spaces. Fields in their usual state are left out, so an enabled control
// without focus says nothing about either.
void WriteNode(std::ostringstream& out, const ViewNode& node, int depth)
{
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out << indent << node.kind;
    if (!node.name.IsEmpty()) {
        out << " " << node.name.ToStdString();
    }
    out << " " << RectText(node.bounds);
    if (!node.text.IsEmpty()) {
        out << " text=" << Quoted(node.text);
    }
    if (!node.guideText.IsEmpty()) {
        out << " guide=" << Quoted(node.guideText);
    }
    if (!node.imageName.IsEmpty()) {
        out << " image=" << node.imageName.ToStdString();
    }
    if (!node.enabled) {
        out << " disabled";
    }
    if (node.focused) {
        out << " focused";
    }
    for (const auto& [key, value] : node.props) {
        out << " " << key << "=" << value;
    }
    out << "\n";
    for (size_t i = 0; i < node.parts.size(); ++i) {
        const ViewPart& part = node.parts[i];
        out << indent << "  [" << i << "] " << Quoted(part.text) << " action=" << part.actionId
            << (part.enabled ? "" : " disabled");
        if (!part.iconName.IsEmpty()) {
            out << " icon=" << part.iconName.ToStdString();
        }
        out << "\n";
    }
    for (const ViewRow& row : node.rows) {
        out << indent << "  row " << row.address << (row.header ? " header" : "") << " " << RectText(row.rect);
        if (row.empty) {
            out << " empty";
        }
        // A row with an annex states both checked and unchecked; one without mentions only
        // checked.
        if (row.annex != 0) {
            out << " annex=" << row.annex << (row.checked ? " checked" : " unchecked");
        } else if (row.checked) {
            out << " checked";
        }
        if (!row.enabled) {
            out << " disabled";
        }
        out << "\n";
        for (const ViewElement& e : row.elements) {
            out << indent << "    element " << e.id << " " << RectText(e.rect);
            if (e.kind == ViewElement::BITMAP) {
                // A bitmap without a name still gets a marker, so the element line shows that it
                // holds a picture.
                out << " image=" << (e.imageName.IsEmpty() ? std::string("(bitmap)") : e.imageName.ToStdString());
            } else {
                out << (e.kind == ViewElement::RICH ? " rich=" : " text=") << Quoted(e.text);
                if (e.kind == ViewElement::TEXT) {
                    out << " size=" << e.textSize << " color=" << ColorText(e.color);
                }
            }
            out << "\n";
        }
    }
    if (node.surface) {
        // Only the number of draw operations is written, so a change that keeps the count does not
        // show in the text.
        out << indent << "  canvas ops=" << node.surface->GetDrawOps().size() << "\n";
    }
    for (const ViewNode& child : node.children) {
        WriteNode(out, child, depth + 1);
    }
}

}  // namespace

ViewNode ScreenWalker::Walk(const Control& control)
{
    ViewNode node;
    ControlPeer::Describe(control, node);
    node.name = control.GetName();
    // Saved before the line below replaces the bounds, because a context menu keeps those its own
    // description set, while other controls take their screen bounds.
    const Rectangle described = node.bounds;
    Rectangle screen;
    ControlPeer::ScreenBounds(control, screen);
    node.bounds = dynamic_cast<const controls::ContextMenu*>(&control) != nullptr ? described : screen;
    node.shown = control.GetShowState();
    node.enabled = control.IsEnabled();
    // Focus counts if either the description or the control itself reports it.
    node.focused = node.focused || control.HasFocus();
    if (const auto* container = dynamic_cast<const Container*>(&control)) {
        for (const Control* child : ControlPeer::Children(*container)) {
            // Skipping a hidden container leaves out its whole subtree. Shown popups are collected
            // by Capture from UiState, so taking them here as well would list them twice.
            if (!child->GetShowState() || dynamic_cast<const controls::Popup*>(child) != nullptr) {
                continue;  // hidden controls show nothing; a popup added to a form shows only when shown
            }
            node.children.push_back(Walk(*child));
        }
    }
    return node;
}

ScreenView ScreenWalker::Capture()
{
    ScreenView screen;
    auto& state = UiState::Get();
    const controls::Frame* frame = state.GetFrame();
    // With no frame or no current form, hasForm and the size are left as ScreenView sets them up.
    const controls::Form* form = frame != nullptr ? frame->GetCurrentForm() : nullptr;
    if (form != nullptr) {
        screen.hasForm = true;
        screen.width = form->GetWidth();
        screen.height = form->GetHeight();
        screen.form = Walk(*form);
        std::vector<ViewNode> parts;
        if (const controls::Header* header = form->GetHeader(); header != nullptr && header->GetShowState()) {
            parts.push_back(Part(*header));
        }
        if (const controls::Footer* footer = form->GetFooter(); footer != nullptr && footer->GetShowState()) {
            parts.push_back(Part(*footer));
        }
        // Header and footer go in front of the other children, so the renderer creates them first
        // and the form's controls lie above them where they overlap.
        screen.form.children.insert(screen.form.children.begin(), parts.begin(), parts.end());
    }
    for (std::uint64_t id : state.GetShownPopups()) {
        // An id that no longer resolves to a control is skipped. Popups must also have their show
        // flag set, a check that menus and boxes do not get.
        if (const Control* popup = state.Find(id); popup != nullptr && popup->GetShowState()) {
            screen.popups.push_back(Walk(*popup));
        }
    }
    for (std::uint64_t id : state.GetShownMenus()) {
        if (const Control* menu = state.Find(id)) {
            screen.menus.push_back(Walk(*menu));
        }
    }
    for (std::uint64_t id : state.GetShownMessageBoxes()) {
        if (const Control* box = state.Find(id)) {
            screen.boxes.push_back(Walk(*box));
        }
    }
    return screen;
}

std::string ScreenWalker::Snapshot(const ScreenView& screen)
{
    std::ostringstream out;
    if (screen.hasForm) {
        WriteNode(out, screen.form, 0);
    } else {
        // A line is written even without a form, and the popups, menus and boxes still follow it.
        out << "no form\n";
    }
    for (const ViewNode& popup : screen.popups) {
        WriteNode(out, popup, 0);
    }
    for (const ViewNode& menu : screen.menus) {
        WriteNode(out, menu, 0);
    }
    for (const ViewNode& box : screen.boxes) {
        WriteNode(out, box, 0);
    }
    return out.str();
}

}  // namespace pal::ui::detail
