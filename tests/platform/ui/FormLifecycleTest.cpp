// Frame and form life cycle: initialising, refusing, removing, deleting from inside a callback.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/test/Clock.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/IFormBackEventListener.h"
#include "pal/ui/IActionEventListener.h"

using namespace pal::ui;
using namespace pal::ui::controls;

namespace {

// Tests the order in which a frame initialises, draws, terminates and destroys its forms,
// including forms that remove themselves from inside a callback. A recording form writes its tag
// and the callback's name into this list, and each test compares the list with the expected
// sequence. The list is global rather than a member because the form's destructor writes to it
// too, and that entry must outlive the form. Tests clear it after their set-up steps so that only
// the events under test remain. Queued user events and redraw requests appear only once the loop
// is run until idle.
std::vector<std::string> g_events;

class RecordingForm : public Form, public IFormBackEventListener, public IActionEventListener {
public:
    // The second argument is what OnInitializing will return, so a test can build a form that
    // refuses to be added.
    explicit RecordingForm(std::string tag, result initResult = E_SUCCESS) : m_tag(std::move(tag)), m_init(initResult) {}
    ~RecordingForm() override { g_events.push_back(m_tag + ":destroyed"); }

    result OnInitializing() override
    {
        g_events.push_back(m_tag + ":initializing");
        // Registering here means the back callback is in place as soon as the form is added, with
        // no extra step in the tests.
        SetFormBackEventListener(this);
        // AddControl passes this result on to its caller; a failure leaves the form outside the
        // frame.
        return m_init;
    }
    result OnTerminating() override
    {
        g_events.push_back(m_tag + ":terminating");
        return E_SUCCESS;
    }
    result OnDraw() override
    {
        g_events.push_back(m_tag + ":draw");
        return E_SUCCESS;
    }
    void OnFormBackRequested(Form&) override
    {
        g_events.push_back(m_tag + ":back");
        // The screen goes away from inside its own callback.
        GetParent() != nullptr ? static_cast<Frame*>(GetParent())->RemoveControl(*this) : E_SUCCESS;
        // This still reads m_tag after the form was removed, so the object has to stay alive until
        // the callback returns. The entry also marks that moment for the test.
        g_events.push_back(m_tag + ":back returns");
    }
    void OnActionPerformed(const Control&, int actionId) override
    {
        g_events.push_back(m_tag + ":action " + std::to_string(actionId));
        // The parent is used without a null check, so the action may only arrive while the form is
        // in a frame. Removal is the last step and no member is touched after it.
        static_cast<Frame*>(GetParent())->RemoveControl(*this);
    }
    // The receiver owns the argument list and frees the elements before the list. Events without
    // arguments pass null.
    void OnUserEventReceivedN(pal::base::RequestId id, pal::base::collection::IList* args) override
    {
        g_events.push_back(m_tag + ":event " + std::to_string(id));
        if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    }

private:
    std::string m_tag;
    result m_init;
};

// Counts live instances, so a test sees that a list handed over was deleted with its elements.
struct Counted : pal::base::Object {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

class FormLifecycleTest : public UiFixture {
protected:
    // The list outlives each test, so entries left by an earlier one, such as forms destroyed with
    // their frame, are dropped first.
    void SetUp() override { g_events.clear(); }
};

TEST_F(FormLifecycleTest, AddControlRunsOnInitializingAtOnceAndFailsWithItsResult)
{
    auto* refused = new RecordingForm("refused", E_FAILURE);
    ASSERT_EQ(E_SUCCESS, refused->Construct(FORM_STYLE_INDICATOR));
    EXPECT_EQ(E_FAILURE, m_frame->AddControl(*refused));
    EXPECT_EQ(nullptr, refused->GetParent()) << "the caller keeps a refused form";
    EXPECT_EQ(0, m_frame->GetControlCount());
    // A refused form gets no terminating call; initialising is the only callback it sees.
    EXPECT_EQ(std::vector<std::string>{"refused:initializing"}, g_events);
    // The frame did not take the refused form, so the test deletes it. The accepted one below is
    // left to the frame.
    delete refused;

    auto* accepted = new RecordingForm("accepted");
    ASSERT_EQ(E_SUCCESS, accepted->Construct(FORM_STYLE_INDICATOR));
    EXPECT_EQ(E_SUCCESS, m_frame->AddControl(*accepted));
    EXPECT_EQ(m_frame.get(), accepted->GetParent());
}

TEST_F(FormLifecycleTest, RemoveControlTerminatesThenDestroysAndClearsTheCurrentForm)
{
    auto* form = new RecordingForm("a");
    ASSERT_EQ(E_SUCCESS, form->Construct(FORM_STYLE_INDICATOR));
    ShowForm(form);
    // Drops the entries from adding and showing the form, so that the comparison starts at the
    // removal.
    g_events.clear();
    EXPECT_EQ(E_SUCCESS, m_frame->RemoveControl(*form));
    EXPECT_EQ((std::vector<std::string>{"a:terminating", "a:destroyed"}), g_events);
    EXPECT_EQ(nullptr, m_frame->GetCurrentForm());
}

TEST_F(FormLifecycleTest, AFormRemovedFromItsOwnBackCallbackIsDestroyedAfterTheCallbackReturns)
{
    auto* form = new RecordingForm("screen");
    ASSERT_EQ(E_SUCCESS, form->Construct(FORM_STYLE_INDICATOR));
    ShowForm(form);
    g_events.clear();
    ASSERT_TRUE(pal::test::ui::Ui::Back()) << pal::test::ui::Ui::LastError();
    // Terminating runs inside RemoveControl, before the callback goes on, while the destructor
    // waits until the callback has returned.
    EXPECT_EQ((std::vector<std::string>{"screen:back", "screen:terminating", "screen:back returns", "screen:destroyed"}),
              g_events);
    EXPECT_EQ(0, m_frame->GetControlCount());
}

TEST_F(FormLifecycleTest, AFormRemovedFromAButtonCallbackOfItsOwnIsDestroyedSafely)
{
    auto* form = new RecordingForm("screen");
    ASSERT_EQ(E_SUCCESS, form->Construct(FORM_STYLE_INDICATOR));
    auto* button = new Button();
    button->Construct(pal::graphics::Rectangle(10, 10, 200, 80), "Go");
    button->SetName("IDC_GO");
    button->SetActionId(7);
    // The form listens to its own child, so removing the form in this callback also takes away the
    // button whose tap is still being handled.
    button->AddActionEventListener(*form);
    form->AddControl(*button);
    ShowForm(form);
    g_events.clear();
    ASSERT_TRUE(pal::test::ui::Ui::Tap("IDC_GO")) << pal::test::ui::Ui::LastError();
    // Nothing is recorded after the removal in this callback, so the sequence shows only that
    // terminating comes before destruction.
    EXPECT_EQ((std::vector<std::string>{"screen:action 7", "screen:terminating", "screen:destroyed"}), g_events);
}

TEST_F(FormLifecycleTest, UserEventsArriveLaterInOrderAndNotForADestroyedControl)
{
    auto* first = new RecordingForm("first");
    auto* second = new RecordingForm("second");
    first->Construct(FORM_STYLE_INDICATOR);
    second->Construct(FORM_STYLE_INDICATOR);
    m_frame->AddControl(*first);
    m_frame->AddControl(*second);
    g_events.clear();

    first->SendUserEvent(1, nullptr);
    // The two elements raise Counted::alive to 2. The list then belongs to the event, and the
    // count shows whether it was freed without being delivered.
    auto* list = new pal::base::collection::ArrayList();
    list->Add(new Counted());
    list->Add(new Counted());
    second->SendUserEvent(2, list);
    first->SendUserEvent(3, nullptr);
    EXPECT_TRUE(g_events.empty()) << "nothing is delivered inside SendUserEvent";

    m_frame->RemoveControl(*second);  // its queued event must be dropped, its list freed
    // Removing the form has just recorded its own terminating and destroyed entries, which are not
    // part of the delivery order checked below.
    g_events.clear();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"first:event 1", "first:event 3"}), g_events);
    // The receiver was gone before delivery, so its handler never freed the list; a count of 0
    // shows that the dropped event did.
    EXPECT_EQ(0, Counted::alive);
}

TEST_F(FormLifecycleTest, DrawCallsOnDrawOfTheFormAndMergesADrawAskedForWhileDrawing)
{
    // Asks for another draw from within OnDraw. If that were not merged, the two calls would
    // recurse without end.
    struct SelfDrawing : RecordingForm {
        SelfDrawing() : RecordingForm("self") {}
        result OnDraw() override
        {
            RecordingForm::OnDraw();
            return Draw();  // merged into the draw running now
        }
    };
    auto* form = new SelfDrawing();
    form->Construct(FORM_STYLE_INDICATOR);
    m_frame->AddControl(*form);
    g_events.clear();
    form->Draw();
    // Draw works at once, without running the loop, and the nested request adds no second entry.
    EXPECT_EQ(std::vector<std::string>{"self:draw"}, g_events);

    g_events.clear();
    // Unlike Draw, these requests wait for the loop. Two of them lead to one draw, and the Draw
    // call inside OnDraw adds none either.
    form->RequestRedraw(true);
    form->RequestRedraw(true);
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"self:draw"}, g_events) << "requests before the draw are coalesced";
}

}  // namespace
