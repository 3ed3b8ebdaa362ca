/*
 * Builds and styles controls for the sign-up screens through static helpers that keep no state
 * between calls. A screen gets a popup from CreatePopupN, fills it with AddLabel and AddButton,
 * then calls Show; the footer, field pictures and edit fields are dressed by separate calls on
 * controls that already exist. Results of styling calls are dropped, so a colour that can't be set
 * doesn't stop a control from being made, while a failed Construct or AddControl gives null.
 */
#include "activation/RegistrationUi.h"

#include <memory>

#include "common/UiConstants.h"
#include "common/Utils.h"
#include "pal/graphics/Bitmap.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/FooterItem.h"

using Osp::Base::String;
using Osp::Graphics::Color;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace {

const Color POPUP_BACKGROUND(227, 218, 230, 255);
const Color LABEL_TEXT(0, 0, 0, 255);
const Color BUTTON_TEXT(255, 255, 255, 255);
constexpr const wchar_t* CLEAR_PICTURE = L"/Common/Clear.png";

}  // namespace

Popup* RegistrationUi::CreatePopupN(int width, int height, const String& title)
{
    auto popup = std::make_unique<Popup>();
    // The title flag comes from the same test that guards SetTitleText below, so a popup built
    // without a title is never given one. On failure the unique_ptr deletes the popup.
    if (IsFailed(popup->Construct(!title.IsEmpty(), Osp::Graphics::Dimension(width, height)))) return nullptr;
    if (!title.IsEmpty()) (void)popup->SetTitleText(title);
    (void)popup->SetColor(POPUP_BACKGROUND);
    return popup.release();
}

Label* RegistrationUi::AddLabel(Popup& popup, const Osp::Graphics::Rectangle& rect, const String& text, int textSize,
                                const String& name)
{
    auto label = std::make_unique<Label>();
    if (IsFailed(label->Construct(rect, text))) return nullptr;
    if (!name.IsEmpty()) label->SetName(name);
    (void)label->SetTextColor(LABEL_TEXT);
    (void)label->SetTextConfig(textSize, LABEL_TEXT_STYLE_NORMAL);
    (void)label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    // Taken before release() empties the unique_ptr. The caller may use the pointer for further
    // set-up but must not delete it, since the popup owns an added control.
    Label* added = label.get();
    if (IsFailed(popup.AddControl(*label.release()))) return nullptr;
    return added;
}

Button* RegistrationUi::AddButton(Popup& popup, const Osp::Graphics::Rectangle& rect, const String& text, int actionId,
                                  IActionEventListener& listener)
{
    auto button = std::make_unique<Button>();
    if (IsFailed(button->Construct(rect, text))) return nullptr;
    // The same id goes to the listener and into the name, so a button can be recognised by either.
    button->SetActionId(actionId);
    String name(BUTTON_NAME_PREFIX);
    name.Append(actionId);
    button->SetName(name);
    (void)button->AddActionEventListener(listener);
    (void)button->SetColor(BUTTON_STATUS_NORMAL, UiConstants::NORMAL_BUTTON_COLOR);
    (void)button->SetColor(BUTTON_STATUS_PRESSED, UiConstants::PRESSED_BUTTON_COLOR);
    (void)button->SetColor(BUTTON_STATUS_HIGHLIGHTED, UiConstants::PRESSED_BUTTON_COLOR);
    (void)button->SetTextColor(BUTTON_TEXT);
    (void)button->SetPressedTextColor(BUTTON_TEXT);
    (void)button->SetHighlightedTextColor(BUTTON_TEXT);
    Button* added = button.get();
    if (IsFailed(popup.AddControl(*button.release()))) return nullptr;
    return added;
}

void RegistrationUi::Show(Popup& popup)
{
    (void)popup.SetShowState(true);
    (void)popup.Show();
}

void RegistrationUi::SetUpNextFooter(Form& form, IActionEventListener& listener)
{
    Footer* footer = form.GetFooter();
    if (footer == nullptr) return;
    (void)footer->SetItemColor(FOOTER_ITEM_STATUS_NORMAL, UiConstants::NORMAL_BUTTON_COLOR);
    (void)footer->SetItemColor(FOOTER_ITEM_STATUS_PRESSED, UiConstants::PRESSED_BUTTON_COLOR);
    (void)footer->SetItemColor(FOOTER_ITEM_STATUS_SELECTED, UiConstants::PRESSED_BUTTON_COLOR);
    (void)footer->SetItemColor(FOOTER_ITEM_STATUS_HIGHLIGHTED, UiConstants::PRESSED_BUTTON_COLOR);
    (void)footer->SetItemTextColor(FOOTER_ITEM_STATUS_NORMAL, BUTTON_TEXT);
    (void)footer->SetItemTextColor(FOOTER_ITEM_STATUS_PRESSED, BUTTON_TEXT);
    (void)footer->AddActionEventListener(listener);
    (void)footer->RemoveAllItems();
    // The old items were just removed, so setting up the same footer again still leaves one item.
    FooterItem next;
    (void)next.Construct(ACTION_NEXT);
    (void)next.SetText(String(L"Next"));
    (void)footer->AddItem(next);
}

void RegistrationUi::SetFieldBackground(Label* label, bool pressed, OrientationStatus status)
{
    if (label == nullptr) return;
    // Any status other than ORIENTATION_STATUS_PORTRAIT takes a landscape picture.
    const bool portrait = status == ORIENTATION_STATUS_PORTRAIT;
    const wchar_t* path = portrait ? (pressed ? L"/Common/Main/GreyfieldPressedImagePortrait.png"
                                              : L"/Common/Main/GreyfieldImagePortrait.png")
                                   : (pressed ? L"/Common/Main/GreyfieldPressedImageLandscape.png"
                                              : L"/Common/Main/GreyfieldImageLandscape.png");
    std::unique_ptr<Osp::Graphics::Bitmap> picture(Utils::GetImageN(String(path)));
    // A picture that can't be loaded leaves the label's background as it was.
    if (picture) (void)label->SetBackgroundBitmap(*picture);
}

void RegistrationUi::SetUpEditField(EditField& field)
{
    std::unique_ptr<Osp::Graphics::Bitmap> clear(Utils::GetImageN(String(CLEAR_PICTURE)));
    if (clear) {
        // One loaded picture serves all four statuses. If loading fails, only this loop is
        // skipped; the keypad setting and the focus still follow.
        for (EditStatus status : {EDIT_STATUS_NORMAL, EDIT_STATUS_DISABLED, EDIT_STATUS_HIGHLIGHTED, EDIT_STATUS_PRESSED}) {
            (void)field.SetBackgroundBitmap(status, *clear);
        }
    }
    (void)field.SetOverlayKeypadCommandButtonVisible(false);
    (void)field.SetFocus();
}

bool RegistrationUi::ToDigits(const String& text, String& digits)
{
    // Cleared before text is read, so text and digits must be two different Strings.
    digits.Clear();
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits.Append(c);
        } else if (c != u' ' && c != u'-') {
            // Digits gathered so far are thrown away: "600-12 3" gives "600123", but "600+1" gives
            // false and an empty result.
            digits.Clear();
            return false;
        }
    }
    // Empty text, or text of blanks and dashes alone, also ends here with digits empty, so true
    // doesn't promise a number.
    return true;
}
