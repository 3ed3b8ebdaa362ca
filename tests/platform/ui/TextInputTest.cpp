// Text fields: one text event per edit by the user, none for the application's own changes, and
// the keypad's event order.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/IScrollPanelEventListener.h"
#include "pal/ui/ITextEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/EditField.h"
#include "pal/ui/controls/ISearchBarEventListener.h"
#include "pal/ui/controls/SearchBar.h"

using namespace pal::ui;
using namespace pal::ui::controls;
using pal::graphics::Rectangle;
using pal::test::ui::Ui;

namespace {

// All four kinds of event go into one list, which lets a test check their order across listeners
// and not just within one.
struct Recorder : ITextEventListener, IKeypadEventListener, ISearchBarEventListener, IScrollPanelEventListener {
    std::vector<std::string> events;
    void OnTextValueChanged(const Control& source) override
    {
        // The text is read from the source during the event, so an entry shows the value the field
        // already has when the application is told.
        events.push_back("text " + static_cast<const EditControl&>(source).GetText().ToStdString());
    }
    void OnTextValueChangeCanceled(const Control&) override { events.push_back("canceled"); }
    void OnKeypadWillOpen(Control&) override { events.push_back("will-open"); }
    void OnKeypadOpened(Control&) override { events.push_back("opened"); }
    void OnKeypadClosed(Control&) override { events.push_back("closed"); }
    void OnKeypadActionPerformed(Control&, KeypadAction action) override
    {
        // Actions and modes are written as their numbers, so KEYPAD_ACTION_ENTER appears as
        // "action 8".
        events.push_back("action " + std::to_string(action));
    }
    void OnSearchBarModeChanged(SearchBar&, SearchBarMode mode) override
    {
        events.push_back("mode " + std::to_string(mode));
    }
    void OnOtherControlSelected(const Control&) override { events.push_back("other"); }
};

class TextInputTest : public UiFixture {
protected:
    void SetUp() override
    {
        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR);
        m_field = new EditField();
        // The last argument limits the field to 5 characters, which the typing test runs into.
        m_field->Construct(Rectangle(10, 10, 400, 80), EDIT_FIELD_STYLE_NORMAL, 5);
        m_field->SetName("IDC_FIELD");
        m_field->AddTextEventListener(m_recorder);
        m_field->AddKeypadEventListener(m_recorder);
        m_field->AddScrollPanelEventListener(m_recorder);
        form->AddControl(*m_field);
        m_bar = new SearchBar();
        m_bar->Construct(Rectangle(0, 100, 480, 86));
        m_bar->SetName("IDC_SEARCH");
        m_bar->SetKeypadAction(KEYPAD_ACTION_SEARCH);
        m_bar->AddSearchBarEventListener(m_recorder);
        m_bar->AddKeypadEventListener(m_recorder);
        form->AddControl(*m_bar);
        auto* button = new Button();
        button->Construct(Rectangle(10, 300, 200, 80), "Other");
        button->SetName("IDC_OTHER");
        form->AddControl(*button);
        ShowForm(form);
    }
    // The frame goes first, while m_recorder, which the controls refer to as their listener, still
    // exists.
    void TearDown() override { m_frame.reset(); }

    Recorder m_recorder;
    EditField* m_field = nullptr;
    SearchBar* m_bar = nullptr;
};

TEST_F(TextInputTest, TypingRaisesOneEventPerCharacterAndCodeChangesRaiseNone)
{
    m_field->SetText("ab");
    m_field->Clear();
    m_field->AppendText("x");
    // The three changes made by code leave "x" in the field and no event at all.
    EXPECT_TRUE(m_recorder.events.empty());

    // Typing opens the keypad first. The two characters then give two events, although the
    // accented letter takes two bytes in UTF-8.
    ASSERT_TRUE(Ui::Type("IDC_FIELD", "é1")) << Ui::LastError();
    ASSERT_TRUE(Ui::Backspace("IDC_FIELD", 1));
    // After the backspace the field holds three characters short of its limit: 2, 3 and 4 fit,
    // while 5 is dropped without an event and without making the call fail.
    ASSERT_TRUE(Ui::Type("IDC_FIELD", "2345"));  // the field holds 5 characters at most
    ASSERT_TRUE(Ui::CancelTextChange("IDC_FIELD"));
    EXPECT_EQ((std::vector<std::string>{"will-open", "opened", "text xé", "text xé1", "text xé", "text xé2",
                                        "text xé23", "text xé234", "canceled"}),
              m_recorder.events);
    EXPECT_EQ("xé234", m_field->GetText().ToStdString());
}

TEST_F(TextInputTest, KeypadEventsComeInOrderAndTheFocusLeavingIsReported)
{
    ASSERT_TRUE(Ui::OpenKeypad("IDC_FIELD"));
    ASSERT_TRUE(Ui::OpenKeypad("IDC_FIELD"));  // already open: nothing more
    m_field->SetKeypadAction(KEYPAD_ACTION_ENTER);
    ASSERT_TRUE(Ui::KeypadAction("IDC_FIELD"));
    // Touching another control is reported as "other" but does not close the keypad; that takes
    // the HideKeypad below.
    ASSERT_TRUE(Ui::Tap("IDC_OTHER"));
    m_field->HideKeypad();
    // Hiding a closed keypad raises nothing, so "closed" appears once.
    m_field->HideKeypad();
    EXPECT_EQ((std::vector<std::string>{"will-open", "opened", "action 8", "other", "closed"}), m_recorder.events);
}

TEST_F(TextInputTest, TappingTheSearchBarEntersInputModeThenOpensTheKeypad)
{
    ASSERT_TRUE(Ui::Tap("IDC_SEARCH"));
    EXPECT_EQ(SEARCH_BAR_MODE_INPUT, m_bar->GetMode());
    // The bar was given the search action in SetUp, hence "action 4".
    ASSERT_TRUE(Ui::KeypadAction("IDC_SEARCH"));
    // Leaving input mode closes the keypad before the mode change is reported, the reverse of the
    // order on entering.
    m_bar->SetMode(SEARCH_BAR_MODE_NORMAL);
    EXPECT_EQ((std::vector<std::string>{"mode 1", "will-open", "opened", "action 4", "closed", "mode 0"}),
              m_recorder.events);
    EXPECT_FALSE(Ui::KeypadAction("IDC_SEARCH")) << "no keypad, no keypad action";
}

}  // namespace
