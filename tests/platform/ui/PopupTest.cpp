// Popups and menus over the form: only the topmost takes input; deleting them from their own
// callbacks is safe.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/Popup.h"

using namespace pal::ui;
using namespace pal::ui::controls;
using pal::graphics::Dimension;
using pal::graphics::Point;
using pal::graphics::Rectangle;
using pal::test::ui::Ui;

namespace {

// Tests which of several stacked windows takes input, and that a popup or menu can be deleted by
// the action it triggers. The form listens to its own button, to those in the popups and to the
// menu, and records the action ids in order. Two of these ids also make it delete its current
// popup or menu, which happens while that control is still reporting the action. A large button
// under everything serves as a probe: tapping it succeeds only when nothing covers the form.
class Screen : public Form, public IActionEventListener {
public:
    std::vector<int> actions;
    Popup* popup = nullptr;
    ContextMenu* menu = nullptr;

    // The name is used both as the caption and as the key for Ui::Tap. Whatever the container, the
    // form is the listener, so all actions end up in one list.
    Button* AddButton(Container& to, const char* name, int action, const Rectangle& rect)
    {
        auto* button = new Button();
        button->Construct(rect, name);
        button->SetName(name);
        button->SetActionId(action);
        button->AddActionEventListener(*this);
        to.AddControl(*button);
        return button;
    }

    // Returns a popup that is not shown yet and that the caller has to delete or store in the
    // popup member.
    Popup* MakePopup(const char* buttonName, int action)
    {
        auto* made = new Popup();
        made->Construct(false, Dimension(390, 255));
        AddButton(*made, buttonName, action, Rectangle(30, 145, 150, 68));
        return made;
    }

    void OnActionPerformed(const Control&, int actionId) override
    {
        // Recorded before any deletion, so the action is kept even when its source goes away.
        actions.push_back(actionId);
        if (actionId == 101) {
            delete popup;  // the popup goes away from inside its own button's callback
            // Cleared so that the destructor does not delete it again and the test can see that
            // the branch ran.
            popup = nullptr;
        }
        if (actionId == 500) {
            delete menu;
            menu = nullptr;
        }
    }
    ~Screen() override
    {
        // Frees what a test left behind; after a deletion in the callback the pointer is null and
        // this does nothing.
        delete popup;
        delete menu;
    }
};

class PopupTest : public UiFixture {
protected:
    void SetUp() override
    {
        m_screen = new Screen();
        m_screen->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER);
        m_screen->AddButton(*m_screen, "IDC_UNDER", 1, Rectangle(0, 0, 480, 600));
        ShowForm(m_screen);
    }
    Screen* m_screen = nullptr;
};

TEST_F(PopupTest, OnlyTheTopmostShownPopupTakesInput)
{
    Popup* first = m_screen->MakePopup("IDC_FIRST", 11);
    Popup* second = m_screen->MakePopup("IDC_SECOND", 12);
    first->SetShowState(true);
    // Shown last, so it lies on top of the first.
    second->SetShowState(true);

    EXPECT_FALSE(Ui::Tap("IDC_UNDER")) << "the form is covered";
    EXPECT_FALSE(Ui::Tap("IDC_FIRST")) << "the first popup is covered by the second";
    EXPECT_TRUE(Ui::Tap("IDC_SECOND")) << Ui::LastError();
    // This point lies on the form's big button but outside the popup, and the tap does not fall
    // through to it.
    EXPECT_FALSE(Ui::TapAt(5, 5)) << "outside the topmost popup";

    second->SetShowState(false);
    EXPECT_TRUE(Ui::Tap("IDC_FIRST"));
    delete first;  // deleting a shown popup hides it
    EXPECT_TRUE(Ui::Popups().empty());
    EXPECT_TRUE(Ui::Tap("IDC_UNDER"));
    // One entry for each tap that succeeded; the refused ones never reached a listener.
    EXPECT_EQ((std::vector<int>{12, 11, 1}), m_screen->actions);
    // Hiding a popup does not free it, and the form does not hold this one, so the test deletes
    // it.
    delete second;
}

TEST_F(PopupTest, APopupDeletedFromItsOwnButtonCallbackIsGone)
{
    // Stored in the form because the branch for action 101 deletes whatever this member points to.
    m_screen->popup = m_screen->MakePopup("IDC_CANCEL", 101);
    m_screen->popup->SetShowState(true);
    m_screen->popup->Show();
    ASSERT_TRUE(Ui::Tap("IDC_CANCEL")) << Ui::LastError();
    EXPECT_EQ(nullptr, m_screen->popup);
    EXPECT_TRUE(Ui::Popups().empty());
    // Succeeds only if the deleted popup no longer blocks the form below it.
    EXPECT_TRUE(Ui::Tap("IDC_UNDER"));
}

TEST_F(PopupTest, ChoosingAMenuItemHidesTheMenuThenReportsIt)
{
    m_screen->menu = new ContextMenu();
    m_screen->menu->Construct(Point(300, 739), CONTEXT_MENU_STYLE_LIST, CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD);
    m_screen->menu->AddItem("Show Tolvo Contacts", 20);
    // Action 500 makes the form delete the menu, while 20 is only recorded, so the first choice
    // leaves the menu usable.
    m_screen->menu->AddItem("Delete", 500);
    m_screen->menu->AddActionEventListener(*m_screen);
    m_screen->menu->SetShowState(true);

    const Rectangle drawn = m_screen->menu->GetMenuRect();
    // The anchor is the bottom edge here, so the top depends on the menu's height.
    EXPECT_EQ(739, drawn.y + drawn.height) << "an upward menu ends at its anchor";
    EXPECT_FALSE(Ui::Tap("IDC_UNDER")) << "a shown menu takes the input";

    ASSERT_TRUE(Ui::ChooseMenuItem("Show Tolvo Contacts")) << Ui::LastError();
    EXPECT_FALSE(m_screen->menu->GetShowState());
    // Choosing an item hid the menu but did not destroy it, so the same object is shown again.
    m_screen->menu->SetShowState(true);
    ASSERT_TRUE(Ui::ChooseMenuItemByAction(500));  // its listener deletes the menu
    EXPECT_EQ(nullptr, m_screen->menu);
    EXPECT_EQ((std::vector<int>{20, 500}), m_screen->actions);

    // Not stored in the form and without a listener, so the test has to delete it itself.
    auto* other = new ContextMenu();
    other->Construct(Point(100, 100), CONTEXT_MENU_STYLE_LIST);
    other->AddItem("x", 1);
    other->SetShowState(true);
    // The tap counts as handled because it closes the menu, unlike a tap outside a popup, which is
    // refused.
    ASSERT_TRUE(Ui::TapAt(470, 790));
    EXPECT_FALSE(other->GetShowState()) << "a tap outside closes the menu";
    delete other;
}

}  // namespace
