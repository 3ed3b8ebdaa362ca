// Header and footer items, the back key, hardware keys, several fingers, the clipboard.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "pal/base/collection/IList.h"
#include "pal/ui/Clipboard.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IKeyEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/Touch.h"
#include "pal/ui/controls/ButtonItem.h"
#include "pal/ui/controls/CheckButton.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/FooterItem.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/IFormBackEventListener.h"

using namespace pal::ui;
using namespace pal::ui::controls;
using pal::graphics::Point;
using pal::graphics::Rectangle;
using pal::test::ui::Ui;

namespace {

// Tests how bar items, the back key, hardware keys, touches and the clipboard behave on a shown
// form. The form is registered as its own listener and turns the callbacks into strings in one
// shared list, so a test checks content and order together by comparing a single vector. The
// fixture builds the form with its bars and an edit field, registers the listeners and only then
// shows it. The tests drive it through the Ui helpers, whose boolean result tells whether the
// input found a target. The clipboard test needs no form and talks to the clipboard directly.
class Screen : public Form,
               public IActionEventListener,
               public IFormBackEventListener,
               public IKeyEventListener,
               public ITouchEventListener {
public:
    std::vector<std::string> events;

    void OnActionPerformed(const Control&, int actionId) override { events.push_back("action " + std::to_string(actionId)); }
    void OnFormBackRequested(Form&) override { events.push_back("back"); }
    // The source name is part of the string because the form listens both to itself and to the
    // edit field. Without it, the same key reported by both could not be told apart.
    void OnKeyPressed(const Control& source, KeyCode key) override
    {
        events.push_back("pressed " + source.GetName().ToStdString() + " " + std::to_string(key));
    }
    void OnKeyReleased(const Control& source, KeyCode key) override
    {
        events.push_back("released " + source.GetName().ToStdString() + " " + std::to_string(key));
    }
    void OnTouchPressed(const Control& source, const Point& at, const TouchEventInfo&) override { Fingers("pressed", source, at); }
    void OnTouchMoved(const Control& source, const Point& at, const TouchEventInfo&) override { Fingers("moved", source, at); }
    void OnTouchReleased(const Control& source, const Point& at, const TouchEventInfo&) override
    {
        Fingers("released", source, at);
    }

private:
    // What a crop screen reads: the touch list at each event.
    void Fingers(const char* what, const Control& source, const Point& at)
    {
        std::string line = std::string(what) + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " list";
        // The list can be null when no finger is down, so both the loop and the clean-up check for
        // it.
        pal::base::collection::IList* points = Touch::GetTouchInfoListN(source);
        for (int i = 0; points != nullptr && i < points->GetCount(); ++i) {
            auto* info = static_cast<TouchInfo*>(points->GetAt(i));
            line += " " + std::to_string(info->id) + ":" + std::to_string(info->position.x) + "," +
                    std::to_string(info->position.y);
        }
        // The caller owns the list. The elements are freed through RemoveAll(true) first, because
        // once the list is deleted no pointer to them is left here.
        if (points != nullptr) {
            points->RemoveAll(true);
            delete points;
        }
        events.push_back(line);
    }
};

class BarsAndKeysTest : public UiFixture {
protected:
    void SetUp() override
    {
        m_screen = new Screen();
        m_screen->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        m_screen->SetName("SCREEN");
        Footer* footer = m_screen->GetFooter();
        // The list position becomes the footer index used by the tests: index 0 is action 1001, 1
        // is 1002 and 2 is 1005.
        for (int action : {1001, 1002, 1005}) {
            FooterItem item;
            item.Construct(action);
            item.SetText("Item " + std::to_string(action));
            footer->AddItem(item);
        }
        // Enabling goes by index, not by action id, so this disables action 1001.
        footer->SetItemEnabled(0, false);
        footer->AddActionEventListener(*m_screen);
        Header* header = m_screen->GetHeader();
        ButtonItem check;
        check.Construct(BUTTON_ITEM_STYLE_ICON, 500);
        // The right position is the one the test taps as header button 1; position 0 stays empty,
        // so a tap there is refused.
        header->SetButton(BUTTON_POSITION_RIGHT, check);
        header->AddActionEventListener(*m_screen);
        m_screen->SetFormBackEventListener(m_screen);
        m_screen->AddKeyEventListener(*m_screen);
        m_screen->AddTouchEventListener(*m_screen);
        m_field = new EditField();
        m_field->Construct(Rectangle(10, 10, 300, 80));
        m_field->SetName("IDC_FIELD");
        // The field reports to the same listener as the form, which puts the key events of both
        // into one ordered list.
        m_field->AddKeyEventListener(*m_screen);
        m_screen->AddControl(*m_field);
        ShowForm(m_screen);
    }
    // Takes the form and its field down with the frame, so m_screen and m_field must not be used
    // afterwards.
    void TearDown() override { m_frame.reset(); }

    // Neither pointer is deleted by the fixture: the form is handed to the frame and the field to
    // the form.
    Screen* m_screen = nullptr;
    EditField* m_field = nullptr;
};

TEST_F(BarsAndKeysTest, FooterAndHeaderItemsReportTheirActionsAndADisabledItemNothing)
{
    EXPECT_FALSE(Ui::TapFooterItem(0)) << "item 0 is disabled";
    EXPECT_TRUE(Ui::TapFooterItem(2)) << Ui::LastError();
    EXPECT_TRUE(Ui::TapHeaderButton(1)) << Ui::LastError();
    EXPECT_FALSE(Ui::TapHeaderButton(0));
    EXPECT_FALSE(Ui::TapFooterBack()) << "no back button yet";
    // The footer's back button and the back key both end in OnFormBackRequested, so each of the
    // next two calls adds a plain "back".
    m_screen->GetFooter()->SetBackButton();
    EXPECT_TRUE(Ui::TapFooterBack());
    EXPECT_TRUE(Ui::Back());
    // Removing index 1 (action 1002) shifts the later item down: action 1005 moves from index 2 to
    // index 1, where the next tap finds it.
    m_screen->GetFooter()->RemoveItemAt(1);
    EXPECT_TRUE(Ui::TapFooterItem(1));
    // Five calls succeeded and three were refused. The five entries show that a refused tap leaves
    // no event behind.
    EXPECT_EQ((std::vector<std::string>{"action 1005", "action 500", "back", "back", "action 1005"}), m_screen->events);
}

TEST_F(BarsAndKeysTest, KeysReachTheFocusedControlThenTheForm)
{
    // With no control focused yet, the key goes to the form alone and gives the first two entries.
    ASSERT_TRUE(Ui::PressKey(KEY_POWER_HOLD));
    ASSERT_TRUE(Ui::Focus("IDC_FIELD"));
    ASSERT_TRUE(Ui::PressKey(KEY_POWER_HOLD));
    // After focusing, the field gets both its press and its release before the form gets either;
    // the two sources are not interleaved.
    EXPECT_EQ((std::vector<std::string>{"pressed SCREEN 6", "released SCREEN 6", "pressed IDC_FIELD 6",
                                        "released IDC_FIELD 6", "pressed SCREEN 6", "released SCREEN 6"}),
              m_screen->events);
}

TEST_F(BarsAndKeysTest, TheTouchListHoldsTheFingersDownInIdOrder)
{
    // Multi-point is switched on for this form; the second half of the test switches it off again
    // to compare.
    pal::ui::Touch::SetMultipointEnabled(*m_screen, true);
    ASSERT_TRUE(Ui::TouchPress("SCREEN", {Point(100, 100)}));
    // The second finger joins during a move and gets id 1, while the event's own position stays
    // that of finger 0.
    ASSERT_TRUE(Ui::TouchMove("SCREEN", {Point(110, 120), Point(300, 320)}));
    // The release is given no points, so it reports the last known ones. Both fingers are still in
    // the list while the callback runs.
    ASSERT_TRUE(Ui::TouchRelease("SCREEN"));
    EXPECT_EQ((std::vector<std::string>{"pressed at 100,100 list 0:100,100",
                                        "moved at 110,120 list 0:110,120 1:300,320",
                                        "released at 110,120 list 0:110,120 1:300,320"}),
              m_screen->events);
    EXPECT_EQ(nullptr, Touch::GetTouchInfoListN(*m_screen)) << "nothing is down after the release";

    m_screen->events.clear();
    pal::ui::Touch::SetMultipointEnabled(*m_screen, false);
    // Two points are passed in, but only the first may show up in the event and in the list.
    ASSERT_TRUE(Ui::TouchPress("SCREEN", {Point(5, 6), Point(7, 8)}));
    EXPECT_EQ(std::vector<std::string>{"pressed at 5,6 list 0:5,6"}, m_screen->events) << "one finger without multi-point";
}

TEST_F(BarsAndKeysTest, TheClipboardKeepsTheLatestText)
{
    ClipboardItem item;
    ASSERT_EQ(E_SUCCESS, item.Construct(CLIPBOARD_DATA_TYPE_TEXT, pal::base::String("copied text")));
    // The data has to fit the declared type: a string offered as an image is refused.
    EXPECT_NE(E_SUCCESS, ClipboardItem().Construct(CLIPBOARD_DATA_TYPE_IMAGE, pal::base::String("x")));
    ASSERT_EQ(E_SUCCESS, Clipboard::GetInstance()->CopyItem(item));
    ClipboardItem* latest = Clipboard::GetInstance()->RetrieveLatestItemN(CLIPBOARD_DATA_TYPE_TEXT);
    // This has to stop the test on null, since the next line dereferences the item.
    ASSERT_NE(nullptr, latest);
    // The text is read through the retrieved item, so the comparison comes before the item is
    // deleted. The retrieved item is the caller's to free.
    EXPECT_EQ(pal::base::String("copied text"), *static_cast<pal::base::String*>(latest->GetData()));
    delete latest;
}

}  // namespace
