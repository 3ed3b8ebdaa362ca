/*
 * Builds the contents of a form or popup from an XML layout. LoadForm and LoadPopup open the
 * document, apply the root's attributes and let a Reader walk the child elements, creating a
 * control for each known kind and descending into containers. The Reader's ok flag is shared by
 * the whole walk: a malformed value clears it, the loops stop, and the load ends with
 * E_PARSING_FAILED. Controls added before that point stay in the form or popup. Further control
 * types come in through RegisterControlType, which must run before a layout uses them.
 */
#include "LayoutLoader_p.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pal/graphics/Bitmap.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/CheckButton.h"
#include "pal/ui/controls/EditArea.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/FooterItem.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/GroupedListView.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/Panel.h"
#include "pal/ui/controls/Popup.h"
#include "pal/ui/controls/ScrollPanel.h"
#include "pal/ui/controls/SearchBar.h"
#include "ControlPeer_p.h"
#include "ResourceImages_p.h"

namespace pal::ui::detail {

using pal::graphics::Color;
using pal::graphics::Rectangle;
using namespace pal::ui::controls;

namespace {

// Frees the document on each return path of the loaders. The nodes belong to the document, so an
// xmlNode pointer must not outlive it.
struct XmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Tells an absent attribute (nullopt) from an empty one (an empty string), which callers rely on
// for defaults.
std::optional<std::string> Attr(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) {
        return std::nullopt;
    }
    // xmlGetProp returns an allocated copy, so the text is taken over first and the buffer then
    // goes back through xmlFree.
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::string NodeName(xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::map<std::string, LayoutLoader::ControlFactory>& Factories()
{
    // Created on first use, so types can be registered during static initialisation, whatever
    // order the source files are initialised in.
    static std::map<std::string, LayoutLoader::ControlFactory> factories;
    return factories;
}

LayoutLoader::ControlFactory RegisteredFactory(const std::string& kind)
{
    auto it = Factories().find(kind);
    // Null means that the kind is not registered, and Create then tries its remaining cases.
    return it == Factories().end() ? nullptr : it->second;
}

// The whole text has to be a number, and out is written only on success. Base 0 follows the C
// prefixes: "0x10" gives 16 and "010" gives 8.
[[nodiscard]] bool ParseInt(const std::string& text, long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (end == nullptr || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

// Splits at commas and trims spaces, so "1, 2" gives {1, 2}. On failure out holds the numbers read
// so far, so callers must test the result first.
[[nodiscard]] bool ParseInts(const std::string& text, std::vector<long>& out)
{
    out.clear();
    size_t start = 0;
    // The comparison includes the end of the text so that a trailing comma counts: in "1," start
    // becomes 2, the size of the text, and the empty last piece is refused. Empty text fails the
    // same way.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string piece = text.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ') {
            piece.erase(piece.begin());
        }
        while (!piece.empty() && piece.back() == ' ') {
            piece.pop_back();
        }
        long value = 0;
        if (!ParseInt(piece, value)) {
            return false;
        }
        out.push_back(value);
        start = end + 1;
    }
    return true;
}

[[nodiscard]] bool ParseRect(const std::string& text, Rectangle& out)
{
    std::vector<long> v;
    // The order is x, y, width, height. The position may be negative, for a control partly outside
    // its parent, but the size may not; zero is accepted.
    if (!ParseInts(text, v) || v.size() != 4 || v[2] < 0 || v[3] < 0) {
        return false;
    }
    out = Rectangle(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
    return true;
}

// "#RRGGBB", "#AARRGGBB" or "r,g,b[,a]".
[[nodiscard]] bool ParseColor(const std::string& text, Color& out)
{
    if (!text.empty() && text[0] == '#') {
        const std::string hex = text.substr(1);
        // The length is checked first because it alone decides whether the number carries alpha.
        if (hex.size() != 6 && hex.size() != 8) {
            return false;
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
        if (end == nullptr || *end != '\0') {
            return false;
        }
        // The second argument says whether the top byte is alpha: "#FF0000" passes false,
        // "#80FF0000" passes true with alpha 0x80.
        out = hex.size() == 6 ? Color(static_cast<std::uint32_t>(value), false) : Color(static_cast<std::uint32_t>(value), true);
        return true;
    }
    std::vector<long> v;
    if (!ParseInts(text, v) || (v.size() != 3 && v.size() != 4)) {
        return false;
    }
    for (long c : v) {
        // Must come before the casts below, where 256 would silently turn into 0.
        if (c < 0 || c > 255) {
            return false;
        }
    }
    // Three numbers mean an opaque colour: "10,20,30" gets alpha 255.
    out = Color(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
                static_cast<std::uint8_t>(v.size() == 4 ? v[3] : 255));
    return true;
}

// Only these four spellings count. "True" or "yes" fails, and through Reader::Bool that makes the
// layout malformed.
[[nodiscard]] bool ParseBool(const std::string& text, bool& out)
{
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

pal::base::String Text(const std::string& utf8) { return pal::base::String(std::string_view(utf8)); }

// Reads a layout document; every error makes the whole resource malformed.
class Reader {
public:
    // Once cleared it is never set again. The attribute readers return nullopt both for an absent
    // and for a malformed value, so this flag is the only way to tell the two apart.
    bool ok = true;

    std::optional<long> Int(xmlNode* node, const char* name)
    {
        auto text = Attr(node, name);
        if (!text) {
            return std::nullopt;
        }
        long value = 0;
        if (!ParseInt(*text, value)) {
            // The caller's value_or default still applies after this, but the control built with
            // it is thrown away because ok is false.
            ok = false;
            return std::nullopt;
        }
        return value;
    }

    std::optional<Color> ColorAttr(xmlNode* node, const char* name)
    {
        auto text = Attr(node, name);
        if (!text) {
            return std::nullopt;
        }
        Color color;
        if (!ParseColor(*text, color)) {
            ok = false;
            return std::nullopt;
        }
        return color;
    }

    std::optional<bool> Bool(xmlNode* node, const char* name)
    {
        auto text = Attr(node, name);
        if (!text) {
            return std::nullopt;
        }
        bool value = false;
        if (!ParseBool(*text, value)) {
            ok = false;
            return std::nullopt;
        }
        return value;
    }

    // A picture of the package; a missing one leaves the control without it.
    std::unique_ptr<pal::graphics::Bitmap> Image(xmlNode* node, const char* name)
    {
        // LoadN hands over a raw pointer, which the unique_ptr takes into ownership. A null result
        // does not clear ok.
        auto path = Attr(node, name);
        if (!path) {
            return nullptr;
        }
        return std::unique_ptr<pal::graphics::Bitmap>(
            ResourceImages::LoadN(Text(*path), pal::graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    }

    // Children of a form, popup or panel.
    void Children(xmlNode* parent, Container& container)
    {
        // The test of ok also ends this loop when a nested call has failed.
        for (xmlNode* node = parent->children; node != nullptr && ok; node = node->next) {
            // Line breaks and indentation between elements appear as text nodes, and comments are
            // nodes too.
            if (node->type != XML_ELEMENT_NODE) {
                continue;
            }
            const std::string kind = NodeName(node);
            if (kind == "header" || kind == "footer") {
                continue;  // handled by the form
            }
            std::unique_ptr<Control> control = Create(kind, node);
            // Create returns null both for an error and for a kind to be skipped, so ok has to be
            // looked at before the pointer.
            if (!ok) {
                return;
            }
            if (!control) {
                continue;  // a control type built by another module (Web): not part of this layout build
            }
            // The unique_ptr keeps the control until AddControl has succeeded, so a refused one is
            // freed on return. After that the container owns it and only the raw pointer is used.
            Control* raw = control.get();
            if (container.AddControl(*raw) != E_SUCCESS) {
                ok = false;
                return;
            }
            control.release();
            // The container is attached to its parent before its own children are added to it.
            if (auto* inner = dynamic_cast<Container*>(raw)) {
                Children(node, *inner);
            }
        }
    }

    // Makes one control from its element. Placement, name and visibility are handled here for each
    // kind, while the Make functions read what is special to theirs. Null with ok still true tells
    // Children to skip the element.
    std::unique_ptr<Control> Create(const std::string& kind, xmlNode* node)
    {
        Rectangle portrait;
        Rectangle landscape;
        auto portraitText = Attr(node, "portrait");
        // The portrait rectangle is mandatory, whatever the kind.
        if (!portraitText || !ParseRect(*portraitText, portrait)) {
            ok = false;
            return nullptr;
        }
        // Without a landscape attribute both orientations share one rectangle:
        // portrait="0,0,720,80" alone places the control there in either. A landscape value that
        // is present but malformed is an error, not a reason to fall back.
        landscape = portrait;
        if (auto text = Attr(node, "landscape"); text && !ParseRect(*text, landscape)) {
            ok = false;
            return nullptr;
        }
        const pal::base::String text = Text(Attr(node, "text").value_or(""));
        std::unique_ptr<Control> control;
        if (kind == "Label") {
            control = MakeLabel(node, portrait, text);
        } else if (kind == "Button" || kind == "CheckButton") {
            control = MakeButton(kind, node, portrait, text);
        } else if (kind == "EditField" || kind == "EditArea" || kind == "SearchBar") {
            control = MakeEdit(kind, node, portrait, text);
        } else if (kind == "ListView") {
            auto list = std::make_unique<ListView>();
            list->Construct(portrait);
            if (auto c = ColorAttr(node, "background")) {
                list->SetBackgroundColor(*c);
            }
            control = std::move(list);
        } else if (kind == "GroupedListView") {
            auto list = std::make_unique<GroupedListView>();
            list->Construct(portrait);
            if (auto c = ColorAttr(node, "background")) {
                // For a grouped list the background attribute sets the section colour, which is
                // the one its Describe reports.
                list->SetSectionColor(*c);
            }
            control = std::move(list);
        } else if (kind == "Panel" || kind == "ScrollPanel") {
            std::unique_ptr<Panel> panel = kind == "Panel" ? std::make_unique<Panel>() : std::make_unique<ScrollPanel>();
            panel->Construct(portrait);
            if (auto c = ColorAttr(node, "background")) {
                panel->SetBackgroundColor(*c);
            }
            control = std::move(panel);
        } else if (LayoutLoader::ControlFactory factory = RegisteredFactory(kind)) {
            // Registered kinds are looked up after the built-in ones, so registering "Label" would
            // have no effect, but before "Web", so a registered one is built. The returned pointer
            // is owned from here on.
            control.reset(factory(portrait));
        } else if (kind == "Web") {
            return nullptr;
        } else {
            ok = false;
            return nullptr;
        }
        // The Make functions report a bad attribute only through ok and still return a control,
        // which is destroyed here.
        if (!ok || !control) {
            return nullptr;
        }
        control->SetName(Text(Attr(node, "name").value_or("")));
        // Construct has seen only the portrait rectangle; this call supplies both.
        ControlPeer::SetLayoutBounds(*control, portrait, landscape);
        // When the attribute is absent the control keeps its own default. A malformed one clears
        // ok, and Children then drops the finished control.
        if (auto shown = Bool(node, "shown")) {
            control->SetShowState(*shown);
        }
        if (auto enabled = Bool(node, "enabled")) {
            control->SetEnabled(*enabled);
        }
        return control;
    }

    std::unique_ptr<Control> MakeLabel(xmlNode* node, const Rectangle& rect, const pal::base::String& text)
    {
        auto label = std::make_unique<Label>();
        label->Construct(rect, text);
        // Size and style are passed in one call, so each needs a default here: 28 and normal.
        const long size = Int(node, "textSize").value_or(28);
        label->SetTextConfig(static_cast<int>(size), Bool(node, "bold").value_or(false) ? LABEL_TEXT_STYLE_BOLD
                                                                                          : LABEL_TEXT_STYLE_NORMAL);
        if (auto c = ColorAttr(node, "textColor")) {
            label->SetTextColor(*c);
        }
        if (auto c = ColorAttr(node, "background")) {
            label->SetBackgroundColor(*c);
        }
        if (auto align = Attr(node, "align")) {
            // An unknown word means left alignment and does not make the layout malformed.
            label->SetTextHorizontalAlignment(*align == "center" ? ALIGNMENT_CENTER
                                              : *align == "right" ? ALIGNMENT_RIGHT
                                                                  : ALIGNMENT_LEFT);
        }
        if (auto image = Image(node, "image")) {
            label->SetBackgroundBitmap(*image);
        }
        return label;
    }

    std::unique_ptr<Control> MakeButton(const std::string& kind, xmlNode* node, const Rectangle& rect,
                                        const pal::base::String& text)
    {
        std::unique_ptr<Button> button;
        if (kind == "CheckButton") {
            auto check = std::make_unique<CheckButton>();
            check->Construct(rect, static_cast<CheckButtonStyle>(Int(node, "style").value_or(0)), text);
            // Without an attribute the action id is -1, here and for the plain buttons below.
            check->SetActionId(static_cast<int>(Int(node, "checkedAction").value_or(-1)),
                               static_cast<int>(Int(node, "uncheckedAction").value_or(-1)));
            check->SetSelected(Bool(node, "selected").value_or(false));
            // Set before the shared part below, so that a textColor attribute can still replace
            // it.
            check->SetTextColor(Color(0, 0, 0, 255));
            button = std::move(check);
        } else {
            button = std::make_unique<Button>();
            button->Construct(rect, text);
            button->SetActionId(static_cast<int>(Int(node, "action").value_or(-1)));
        }
        if (auto size = Int(node, "textSize")) {
            button->SetTextSize(static_cast<int>(*size));
        }
        if (auto c = ColorAttr(node, "textColor")) {
            button->SetTextColor(*c);
        }
        if (auto c = ColorAttr(node, "color")) {
            button->SetColor(BUTTON_STATUS_NORMAL, *c);
        }
        if (auto c = ColorAttr(node, "pressedColor")) {
            // One attribute covers both the pressed and the highlighted state.
            button->SetColor(BUTTON_STATUS_PRESSED, *c);
            button->SetColor(BUTTON_STATUS_HIGHLIGHTED, *c);
        }
        if (auto image = Image(node, "image")) {
            button->SetNormalBackgroundBitmap(*image);
        }
        return button;
    }

    std::unique_ptr<Control> MakeEdit(const std::string& kind, xmlNode* node, const Rectangle& rect,
                                      const pal::base::String& text)
    {
        std::unique_ptr<EditControl> edit;
        if (kind == "EditField") {
            auto field = std::make_unique<EditField>();
            const std::string style = Attr(node, "style").value_or("normal");
            // An unknown style word gives a normal field without an error, unlike a numeric
            // attribute that cannot be parsed.
            EditFieldStyle fieldStyle = style == "password" ? EDIT_FIELD_STYLE_PASSWORD
                                        : style == "number" ? EDIT_FIELD_STYLE_NUMBER
                                        : style == "phone"  ? EDIT_FIELD_STYLE_PHONE_NUMBER
                                        : style == "email"  ? EDIT_FIELD_STYLE_EMAIL
                                                            : EDIT_FIELD_STYLE_NORMAL;
            // The length limit defaults to 100 for a field and 1000 for an area. A search bar does
            // not read the attribute.
            field->Construct(rect, fieldStyle, static_cast<int>(Int(node, "limit").value_or(100)));
            edit = std::move(field);
        } else if (kind == "EditArea") {
            auto area = std::make_unique<EditArea>();
            area->Construct(rect, static_cast<int>(Int(node, "limit").value_or(1000)));
            edit = std::move(area);
        } else {
            auto bar = std::make_unique<SearchBar>();
            bar->Construct(rect, true);
            // The bar gets a button only when its caption is given; an action without a caption is
            // not even read.
            if (auto button = Attr(node, "button")) {
                bar->SetButton(Text(*button), static_cast<int>(Int(node, "action").value_or(-1)));
            }
            edit = std::move(bar);
        }
        edit->SetText(text);
        edit->SetGuideText(Text(Attr(node, "guide").value_or("")));
        if (auto size = Int(node, "textSize")) {
            edit->SetTextSize(static_cast<int>(*size));
        }
        if (auto c = ColorAttr(node, "textColor")) {
            edit->SetTextColor(EDIT_TEXT_COLOR_NORMAL, *c);
        }
        return edit;
    }

    // Fills in the header and footer that the form already has, so the form style must be set
    // first. An element for a part the form lacks is passed over without its attributes being
    // checked. Other elements are left to Children.
    void FormParts(xmlNode* root, Form& form)
    {
        for (xmlNode* node = root->children; node != nullptr && ok; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) {
                continue;
            }
            const std::string kind = NodeName(node);
            if (kind == "header" && form.GetHeader() != nullptr) {
                Header* header = form.GetHeader();
                header->SetStyle(static_cast<HeaderStyle>(Int(node, "style").value_or(0)));
                header->SetTitleText(Text(Attr(node, "title").value_or("")));
                if (auto c = ColorAttr(node, "color")) {
                    header->SetColor(*c);
                }
                if (auto shown = Bool(node, "shown")) {
                    header->SetShowState(*shown);
                }
            } else if (kind == "footer" && form.GetFooter() != nullptr) {
                Footer* footer = form.GetFooter();
                footer->SetStyle(static_cast<FooterStyle>(Int(node, "style").value_or(0)));
                if (Bool(node, "back").value_or(false)) {
                    footer->SetBackButton();
                }
                if (auto c = ColorAttr(node, "color")) {
                    footer->SetColor(*c);
                }
                for (xmlNode* item = node->children; item != nullptr && ok; item = item->next) {
                    if (item->type != XML_ELEMENT_NODE) {
                        continue;
                    }
                    // Stricter than the loop around it: a footer may hold only item elements, and
                    // another name makes the layout malformed.
                    if (NodeName(item) != "item") {
                        ok = false;
                        return;
                    }
                    FooterItem footerItem;
                    footerItem.Construct(static_cast<int>(Int(item, "action").value_or(-1)));
                    footerItem.SetText(Text(Attr(item, "text").value_or("")));
                    footer->AddItem(footerItem);
                    // Items are enabled unless stated otherwise. The footer disables by index, and
                    // the one just added is the last, so a third item is disabled at index 2.
                    if (!Bool(item, "enabled").value_or(true)) {
                        footer->SetItemEnabled(footer->GetItemCount() - 1, false);
                    }
                }
            }
        }
    }
};

// Form style: a number, or words among "indicator", "header", "footer".
[[nodiscard]] bool ParseStyle(const std::string& text, unsigned long& style)
{
    // A plain number is tried first and used as the flags themselves; a negative one is refused.
    long number = 0;
    if (ParseInt(text, number)) {
        style = static_cast<unsigned long>(number);
        return number >= 0;
    }
    // Empty text is valid and ends with no flags at all, which differs from an absent attribute,
    // for which LoadForm keeps the indicator.
    style = 0;
    size_t start = 0;
    // Words add up: "header footer" sets both flags. Repeated spaces give empty words, which are
    // ignored, while an unknown word fails the whole style.
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        if (word == "indicator") {
            style |= FORM_STYLE_INDICATOR;
        } else if (word == "header") {
            style |= FORM_STYLE_HEADER;
        } else if (word == "footer") {
            style |= FORM_STYLE_FOOTER;
        } else if (!word.empty()) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

[[nodiscard]] result Open(const pal::base::String& name, const char* rootName, std::unique_ptr<xmlDoc, XmlDocDeleter>& doc)
{
    std::string path;
    if (!ResourceImages::ResolvePath("layouts", name + ".xml", path)) {
        return E_FILE_NOT_FOUND;
    }
    // The parser returns null for a missing file and for a broken one alike. Opening the file
    // first lets the caller get E_FILE_NOT_FOUND for the one and E_PARSING_FAILED for the other.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        return E_FILE_NOT_FOUND;
    }
    std::fclose(probe);
    // No network, no entity expansion: layouts are plain data.
    doc.reset(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        return E_PARSING_FAILED;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Keeps a popup layout from being loaded as a form and the reverse. The caller's unique_ptr
    // still frees a document rejected here.
    if (root == nullptr || NodeName(root) != rootName) {
        return E_PARSING_FAILED;
    }
    return E_SUCCESS;
}

}  // namespace

result LayoutLoader::LoadForm(Form& form, const pal::base::String& name)
{
    std::unique_ptr<xmlDoc, XmlDocDeleter> doc;
    result r = Open(name, "form", doc);
    if (r != E_SUCCESS) {
        return r;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    Reader reader;
    // The style of a form whose root has no style attribute.
    unsigned long style = FORM_STYLE_INDICATOR;
    if (auto text = Attr(root, "style"); text && !ParseStyle(*text, style)) {
        return E_PARSING_FAILED;
    }
    // Has to precede FormParts, which finds the header and footer through the form.
    form.SetFormStyle(style);
    // A bad colour is not reported at once: it clears ok, both walks below then do nothing, and
    // the check after them returns the error.
    if (auto c = reader.ColorAttr(root, "background")) {
        form.SetBackgroundColor(*c);
    }
    // Two passes over the same elements: this one takes the header and footer, and the next
    // creates the controls and skips those two.
    reader.FormParts(root, form);
    reader.Children(root, form);
    if (!reader.ok) {
        return E_PARSING_FAILED;
    }
    // Reached only after a full load, so a form whose layout failed does not get the name.
    ControlPeer::SetResourceName(form, name);
    return E_SUCCESS;
}

result LayoutLoader::LoadPopup(Popup& popup, const pal::base::String& name)
{
    std::unique_ptr<xmlDoc, XmlDocDeleter> doc;
    result r = Open(name, "popup", doc);
    if (r != E_SUCCESS) {
        return r;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    Reader reader;
    const auto width = reader.Int(root, "width");
    const auto height = reader.Int(root, "height");
    // Both sizes are mandatory and must be above zero. The check comes before Construct, so a
    // popup with bad sizes is left untouched.
    if (!reader.ok || !width || !height || *width <= 0 || *height <= 0) {
        return E_PARSING_FAILED;
    }
    auto title = Attr(root, "title");
    // The presence of the attribute decides, not its content: title="" still constructs a popup
    // with a title, which is then empty.
    r = popup.Construct(title.has_value(), pal::graphics::Dimension(static_cast<int>(*width), static_cast<int>(*height)));
    if (r != E_SUCCESS) {
        return r;
    }
    if (title) {
        popup.SetTitleText(Text(*title));
    }
    if (auto c = reader.ColorAttr(root, "background")) {
        popup.SetColor(*c);
    }
    reader.Children(root, popup);
    return reader.ok ? E_SUCCESS : E_PARSING_FAILED;
}

void LayoutLoader::RegisterControlType(const char* kind, ControlFactory factory)
{
    // Registering a kind again replaces its factory. The map keeps its own copy of the name, so
    // the caller's string need not outlive the call.
    Factories()[kind] = factory;
}

}  // namespace pal::ui::detail
