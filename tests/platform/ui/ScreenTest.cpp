// Forms from layout resources, orientation, the text snapshot and the rendered screen.
#include <QImage>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "pal/app/AppResource.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Canvas.h"
#include "pal/ui/IOrientationEventListener.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/Header.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/Popup.h"

using namespace pal::ui;
using namespace pal::ui::controls;
using pal::graphics::Color;
using pal::graphics::Dimension;
using pal::graphics::Rectangle;
using pal::test::ui::Ui;

namespace {

// Supplies more rows than the list can show at once, so the tests can tell visible rows from those
// below the view.
class Contacts : public IListViewItemProvider {
public:
    int GetItemCount() override { return 12; }
    ListItemBase* CreateItem(int index, int itemWidth) override
    {
        static const char* names[] = {"Alice Martin", "Bruno Costa", "Chloé Durand", "Dmitri Ivanov"};
        auto* item = new CustomItem();
        // Each third row gets a mark: rows 0, 3, 6 and 9 use the mark style, the others the normal
        // one. The snapshot test looks for rows 0 and 3 with annex=1.
        item->Construct(Dimension(itemWidth, 85), index % 3 == 0 ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
        pal::graphics::Bitmap* avatar = pal::app::AppResource::GetInstance()->GetBitmapN("Common/avatar.png");
        // A missing picture does not stop the row from being built; it just lacks element 1.
        if (avatar != nullptr) {
            item->AddElement(Rectangle(15, 10, 64, 64), 1, *avatar);
            delete avatar;  // the row keeps its own copy
        }
        // Twelve rows share four names, so row 5 shows names[1], "Bruno Costa". The colour 31 is
        // hexadecimal 1F, which the snapshot prints as #FF1F1F1F.
        item->AddElement(Rectangle(95, 8, 280, 40), 2, names[index % 4], 30, Color(31, 31, 31), Color(31, 31, 31),
                         Color(31, 31, 31));
        item->AddElement(Rectangle(95, 46, 280, 30), 3, "+1 555 010 " + std::to_string(1000 + index), 22,
                         Color(144, 144, 144), Color(144, 144, 144), Color(144, 144, 144));
        return item;
    }
    bool DeleteItem(int, ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
};

// Writes down what a listener sees at the moment of the event, so a test can check that the form
// was already laid out in its new size when it was told.
struct OrientationRecorder : IOrientationEventListener {
    std::vector<std::string> seen;
    void OnOrientationChanged(const Control& source, OrientationStatus status) override
    {
        // The cast holds because this recorder is registered on a Form and nowhere else.
        const auto& form = static_cast<const Form&>(source);
        seen.push_back(std::to_string(status) + " " + std::to_string(form.GetWidth()) + "x" +
                       std::to_string(form.GetHeight()) + " label " +
                       std::to_string(form.GetControl("IDC_TITLE")->GetWidth()));
    }
};

class ScreenTest : public UiFixture {
protected:
    void SetUp() override { UseTestResources(); }
    // Members of this class are destroyed before the base class destructor runs. Without this
    // reset the list would outlive m_contacts, the provider it refers to.
    void TearDown() override { m_frame.reset(); }

    Form* OpenSample()
    {
        auto* form = new Form();
        // EXPECT is used instead of ASSERT because ASSERT returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_EQ(E_SUCCESS, form->Construct("SAMPLE_FORM"));
        auto* list = static_cast<ListView*>(form->GetControl("IDC_LIST"));
        // The provider is set before ShowForm, which draws the form, so the first drawing already
        // has rows to show.
        list->SetItemProvider(m_contacts);
        ShowForm(form);
        return form;
    }

    Contacts m_contacts;
};

TEST_F(ScreenTest, EveryPackagedLayoutOpensWithTheControlsItsScreenLooksUp)
{
    // SetUp selected the test's own resources; this test is about the layouts the application
    // ships, so it switches back.
    pal::io::DeviceRoot::SetResourceDir(TOLVO_RES_DIR);
    const std::string folder = std::string(TOLVO_RES_DIR) + "/layouts";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(nullptr, dir);
    int opened = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        // The length is checked first because substr would throw for names shorter than four
        // characters, such as the folder entry ".". A file called just ".xml" is skipped too,
        // since it has no resource name.
        if (file.size() < 5 || file.substr(file.size() - 4) != ".xml") {
            continue;
        }
        const std::string name = file.substr(0, file.size() - 4);
        std::ifstream in(folder + "/" + file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The root kind is read from the text, because a popup layout opened as a Form fails to
        // parse, as POPUP_AS_FORM shows in the next test.
        if (text.find("<popup") != std::string::npos) {
            Popup popup;
            EXPECT_EQ(E_SUCCESS, popup.Construct(name)) << name;
        } else {
            Form form;
            EXPECT_EQ(E_SUCCESS, form.Construct(name)) << name;
        }
        ++opened;
    }
    closedir(dir);
    // Without a lower bound the loop would pass on an empty folder, having checked nothing.
    EXPECT_GE(opened, 30);

    struct Lookup {
        const char* resource;
        const char* control;
    };
    // Opening a layout does not prove that it holds the right controls. These pairs catch a
    // renamed or dropped control, which would otherwise come to light as a null pointer in a
    // screen.
    const Lookup lookups[] = {
        {"SETTINGS_FORM", "IDC_GROUPEDLISTVIEW"}, {"MORE_FORM", "IDC_GROUPEDLISTVIEW1"},
        {"HOME_FORM", "ID_LISTVIEW"},             {"HOME_FORM", "ID_BUTTON_COMPOSE"},
        {"CONVERSATION_FORM", "IDC_MESSAGE_TEXT"}, {"CONVERSATION_FORM", "IDC_LABEL_TYPING"},
        {"REGISTRATION_FORM", "IDC_EDITFIELD1"},  {"COUNTRY_CODE_FORM", "IDC_LISTVIEW1"},
        {"ACTIVATION_FORM", "IDC_LABEL2"},         {"FACEBOOK_MESSAGE_FORM", "IDC_EDITAREA_FB"},
    };
    for (const Lookup& lookup : lookups) {
        Form form;
        ASSERT_EQ(E_SUCCESS, form.Construct(lookup.resource));
        EXPECT_NE(nullptr, form.GetControl(lookup.control, true)) << lookup.resource << "/" << lookup.control;
    }
    Popup server;
    ASSERT_EQ(E_SUCCESS, server.Construct("SERVER_POPUP"));
    EXPECT_NE(nullptr, server.GetControl("IDC_CHECKBUTTON3"));
}

TEST_F(ScreenTest, AResourceThatIsMissingOrMalformedIsRefused)
{
    struct Case {
        const char* name;
        result expected;
    };
    // The second name would lead back to an existing layout if it were joined to the folder as a
    // path, yet it must count as not found. The rest are files that exist but cannot be turned
    // into a form.
    const Case cases[] = {
        {"NO_SUCH_FORM", E_FILE_NOT_FOUND},       {"../layouts/SAMPLE_FORM", E_FILE_NOT_FOUND},
        {"BROKEN_FORM", E_PARSING_FAILED},        {"BAD_BOUNDS_FORM", E_PARSING_FAILED},
        {"UNKNOWN_CONTROL_FORM", E_PARSING_FAILED}, {"POPUP_AS_FORM", E_PARSING_FAILED},
    };
    for (const Case& c : cases) {
        Form form;
        EXPECT_EQ(c.expected, form.Construct(c.name)) << c.name;
        // A failed Construct must not leave half a form behind, even when the error comes after
        // some controls have been read.
        EXPECT_EQ(0, form.GetControlCount()) << c.name;
    }
}

TEST_F(ScreenTest, TurningTheDeviceTurnsAFormThatFollowsIt)
{
    Form* form = OpenSample();
    OrientationRecorder recorder;
    form->AddOrientationEventListener(recorder);
    // The client area starts below the header, at 38 + 96 = 134, and ends at 702, which leaves 98
    // for the footer in a height of 800.
    EXPECT_EQ(Rectangle(0, 134, 480, 568), form->GetClientAreaBounds());

    Ui::Rotate(ORIENTATION_STATUS_LANDSCAPE);
    EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, form->GetOrientationStatus()) << "a portrait form stays portrait";
    // Changing the mode is enough to turn the form, since the device already lies in landscape.
    // This raises the first recorded event.
    form->SetOrientation(ORIENTATION_AUTOMATIC);
    EXPECT_EQ(ORIENTATION_STATUS_LANDSCAPE, form->GetOrientationStatus());
    // The header and footer keep their heights, so 480 - 134 - 98 = 248 is left.
    EXPECT_EQ(Rectangle(0, 134, 800, 248), form->GetClientAreaBounds());
    // The panel now reaches the right and bottom edges of the client area: 500 + 300 = 800 and 70
    // + 178 = 248.
    EXPECT_EQ(Rectangle(500, 70, 300, 178), form->GetControl("IDC_PANEL")->GetBounds());
    Ui::Rotate(ORIENTATION_STATUS_PORTRAIT);
    // A fixed landscape form turns although the device is back in portrait, which gives the third
    // event.
    form->SetOrientation(ORIENTATION_LANDSCAPE);
    // The refused first rotation left no entry. The label is 20 narrower than the form in each
    // one, 780 of 800 and 460 of 480, so the layout was finished before the listener ran.
    EXPECT_EQ((std::vector<std::string>{"2 800x480 label 780", "1 480x800 label 460", "2 800x480 label 780"}),
              recorder.seen);
    // The recorder is a local, while the form lives until TearDown, so it must be removed before
    // this function ends.
    form->RemoveOrientationEventListener(recorder);
}

TEST_F(ScreenTest, TheSnapshotShowsWhatIsOnTheScreenAndIsStable)
{
    Form* form = OpenSample();
    static_cast<Label*>(form->GetControl("IDC_TITLE"))->SetText("Contacts (12)");
    auto* popup = new Popup();
    ASSERT_EQ(E_SUCCESS, popup->Construct("SAMPLE_POPUP"));
    popup->SetShowState(true);

    const std::string first = Ui::Snapshot();
    // Drawing again without a change must give the same text, or snapshots could not be compared.
    form->Draw();
    EXPECT_EQ(first, Ui::Snapshot());
    // Each entry is searched for as a piece of the snapshot, so an entry without a line end may be
    // followed by more details. Row 3 starts at 3 * 85 = 255, and the popup is centred: (480 -
    // 390) / 2 = 45.
    const char* expected[] = {
        "Form (0,0,480,800) resource=SAMPLE_FORM orientation=1",
        "  Header (0,38,480,96) text=\"Sample\"",
        "    [0] \"Send\" action=1001\n",
        "    [1] \"Attach\" action=1002 disabled",
        "  Label IDC_TITLE (10,144,460,50) text=\"Contacts (12)\"",
        "    row 0 (0,0,480,85) annex=1 unchecked",
        "      element 1 (15,10,64,64) image=/Common/avatar.png",
        "      element 2 (95,8,280,40) text=\"Alice Martin\" size=30 color=#FF1F1F1F",
        "    row 3 (0,255,480,85) annex=1 unchecked",
        "    EditField IDC_TEXT (10,564,460,70) guide=\"Write a message\"",
        "Popup (45,272,390,255) resource=SAMPLE_POPUP",
        "  Button ID_BUTTON_OK (75,417,150,68) text=\"Ok\" action=102",
    };
    for (const char* line : expected) {
        EXPECT_NE(std::string::npos, first.find(line)) << "missing: " << line << "\nin:\n" << first;
    }
    // The blank after the number keeps the search from matching a row such as 40.
    EXPECT_EQ(std::string::npos, first.find("row 4 ")) << "row 4 lies below the list's view";
    // The test owns the popup. Deleting it must also take it off the screen, which the next
    // snapshot confirms.
    delete popup;
    EXPECT_EQ(std::string::npos, Ui::Snapshot().find("Popup"));
}

TEST_F(ScreenTest, TheScreenIsRenderedByTheWidgetsAsAPicture)
{
    Form* form = OpenSample();
    pal::graphics::Canvas* canvas = form->GetClientAreaCanvasN();
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(Rectangle(0, 134, 480, 568), canvas->GetBounds());
    // The rectangle is relative to the canvas, whose origin is the client area's corner, so y = 0
    // here is recorded as y = 134 in the journal.
    canvas->FillRectangle(Color(232, 232, 232), Rectangle(0, 0, 480, 568));
    delete canvas;
    const auto drawn = Ui::DrawJournal();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(Rectangle(0, 134, 480, 568), drawn[0].rect) << "recorded in form coordinates";
    auto* popup = new Popup();
    ASSERT_EQ(E_SUCCESS, popup->Construct("SAMPLE_POPUP"));
    popup->SetShowState(true);

    const std::string path = m_device->Root() + "/screen.png";
    ASSERT_TRUE(Ui::Png(path)) << Ui::LastError();
    QImage image(QString::fromStdString(path));
    // Stops here if the file cannot be read back, since the pixel checks below need a valid image.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(480, image.width());
    EXPECT_EQ(800, image.height());
    // The footer, under the dimmed layer of the popup, keeps its purple hue.
    const QColor footer = image.pixelColor(5, 795);
    // The dimming changes the exact colour, so just the order of the channels is compared: purple
    // has more red and blue than green.
    EXPECT_GT(footer.blue(), footer.green());
    EXPECT_GT(footer.red(), footer.green());
    // The popup's own background is drawn undimmed.
    EXPECT_EQ(QColor(227, 218, 230), image.pixelColor(240, 290));
    // Setting this variable to a path keeps a copy of the picture for viewing; the test result
    // does not depend on it.
    if (const char* keep = std::getenv("TOLVO_KEEP_SCREENSHOT")) {
        image.save(keep);
    }
    delete popup;

    Ui::Rotate(ORIENTATION_STATUS_LANDSCAPE);
    // The order matters little to the device but the form turns here, not at the rotation above,
    // because it was still fixed to portrait.
    form->SetOrientation(ORIENTATION_AUTOMATIC);
    // Overwrites the portrait picture at the same path, so the size check below also shows that a
    // new file was written.
    ASSERT_TRUE(Ui::Png(path)) << Ui::LastError();
    QImage landscape(QString::fromStdString(path));
    EXPECT_EQ(800, landscape.width());
    EXPECT_EQ(480, landscape.height());
    if (const char* keep = std::getenv("TOLVO_KEEP_SCREENSHOT_LANDSCAPE")) {
        landscape.save(keep);
    }
}

}  // namespace
