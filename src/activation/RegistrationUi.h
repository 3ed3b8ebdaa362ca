#pragma once
// What the sign-up screens share: popups in the common look (no title unless given, background
// (227, 218, 230), black label text, buttons (77, 33, 91) with (55, 23, 71) when pressed or
// highlighted and white text), the footer with its one "Next" item, the grey field pictures behind
// the input rows, the edit fields' set-up, and the check of typed digits.
#include "Osp.h"
#include "pal/base/String.h"
#include "pal/graphics/Rectangle.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IOrientationEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Form.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/Popup.h"

class RegistrationUi {
public:
    static constexpr int ACTION_NEXT = 100;
    // A popup button is named after its action: "IDC_BUTTON_101".
    static constexpr const wchar_t* BUTTON_NAME_PREFIX = L"IDC_BUTTON_";

    // A new popup of that size; the caller owns it.
    static Osp::Ui::Controls::Popup* CreatePopupN(int width, int height, const Osp::Base::String& title = Osp::Base::String());
    static Osp::Ui::Controls::Label* AddLabel(Osp::Ui::Controls::Popup& popup, const Osp::Graphics::Rectangle& rect,
                                              const Osp::Base::String& text, int textSize,
                                              const Osp::Base::String& name = Osp::Base::String());
    static Osp::Ui::Controls::Button* AddButton(Osp::Ui::Controls::Popup& popup, const Osp::Graphics::Rectangle& rect,
                                                const Osp::Base::String& text, int actionId,
                                                Osp::Ui::IActionEventListener& listener);
    // Puts the popup on top and presents the screen.
    static void Show(Osp::Ui::Controls::Popup& popup);

    // The footer's one item: action ACTION_NEXT, "Next".
    static void SetUpNextFooter(Osp::Ui::Controls::Form& form, Osp::Ui::IActionEventListener& listener);
    // The grey field picture of the orientation behind an input row.
    static void SetFieldBackground(Osp::Ui::Controls::Label* label, bool pressed, Osp::Ui::OrientationStatus status);
    // The clear picture in every edit status, no overlay command button, and the focus.
    static void SetUpEditField(Osp::Ui::Controls::EditField& field);

    // The digits of typed text once blanks and dashes are left out; false when anything else is
    // in it (digits is then empty).
    [[nodiscard]] static bool ToDigits(const Osp::Base::String& text, Osp::Base::String& digits);
};
