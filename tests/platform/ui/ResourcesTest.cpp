// The package's pictures and strings, and the platform values application code passes as numbers.
#include <QImage>

#include <memory>

#include "UiFixture.h"
#include "pal/app/AppResource.h"
#include "pal/app/NotificationManager.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/TextElement.h"
#include "pal/test/ui/Notifications.h"
#include "pal/ui/Clipboard.h"
#include "pal/ui/IKeyEventListener.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/ContextMenu.h"
#include "pal/ui/controls/CustomItem.h"
#include "pal/ui/controls/Footer.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/Label.h"
#include "pal/ui/controls/ListTypes.h"
#include "pal/ui/controls/ListView.h"
#include "pal/ui/controls/MessageBox.h"
#include "pal/ui/controls/SearchBar.h"

using namespace pal::ui;
using namespace pal::ui::controls;
using pal::app::AppResource;
using pal::base::String;
using pal::graphics::Dimension;
using pal::graphics::Rectangle;
using pal::test::ui::Ui;

// The numbers the application compares or passes as literals.
static_assert(FORM_STYLE_NORMAL == 0 && (FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) == 8194);
static_assert(ORIENTATION_PORTRAIT == 1 && ORIENTATION_AUTOMATIC == 6);
static_assert(ORIENTATION_STATUS_PORTRAIT == 1 && ORIENTATION_STATUS_LANDSCAPE == 2 &&
              ORIENTATION_STATUS_PORTRAIT_REVERSE == 3 && ORIENTATION_STATUS_LANDSCAPE_REVERSE == 4);
// The application compares and passes these constants as plain numbers, so a changed enumerator
// would alter its behaviour without a compile error in the application. The assertions turn such a
// change into a failed build of this test.
static_assert(KEY_POWER_HOLD == 6);
static_assert(KEYPAD_ACTION_SEARCH == 4 && KEYPAD_ACTION_ENTER == 8);
static_assert(SEARCH_BAR_MODE_NORMAL == 0 && SEARCH_BAR_MODE_INPUT == 1);
static_assert(LIST_ANNEX_STYLE_NORMAL == 0 && LIST_ANNEX_STYLE_MARK == 1 && LIST_ANNEX_STYLE_ONOFF_SLIDING == 2);
static_assert(LIST_ITEM_DRAWING_STATUS_NORMAL == 0 && LIST_ITEM_DRAWING_STATUS_PRESSED == 1 &&
              LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED == 2);
static_assert(BUTTON_STATUS_NORMAL == 0 && BUTTON_STATUS_DISABLED == 1 && BUTTON_STATUS_PRESSED == 2 &&
              BUTTON_STATUS_HIGHLIGHTED == 3);
static_assert(FOOTER_ITEM_STATUS_NORMAL == 0 && FOOTER_ITEM_STATUS_PRESSED == 1 && FOOTER_ITEM_STATUS_SELECTED == 2 &&
              FOOTER_ITEM_STATUS_HIGHLIGHTED == 3 && FOOTER_ITEM_STATUS_DISABLED == 4);
static_assert(CONTEXT_MENU_STYLE_LIST == 0 && CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD == 2 &&
              CONTEXT_MENU_ANCHOR_DIRECTION_DOWNWARD == 3);
static_assert(MSGBOX_STYLE_NONE == 0 && MSGBOX_STYLE_OK == 1);
static_assert(LABEL_TEXT_STYLE_NORMAL == 0 && CLIPBOARD_DATA_TYPE_TEXT == 1);

namespace {

class ResourcesTest : public UiFixture {
protected:
    // Provisions the device before the resource folder is switched, so it runs in SetUp, after the
    // fixture's constructor has created the device. The fixture's destructor puts the package's
    // folder back for the next test.
    void SetUp() override { UseTestResources(); }
};

TEST_F(ResourcesTest, PicturesAreFoundWithOrWithoutTheLeadingSlash)
{
    struct Case {
        const char* path;
        result expected;
    };
    // The first two paths name the same picture and must both load. The last two climb above the
    // resource folder, the second by way of layouts, and are refused as invalid arguments instead
    // of being reported as missing.
    const Case cases[] = {
        {"/Common/avatar.png", E_SUCCESS},
        {"Common/avatar.png", E_SUCCESS},
        {"/Common/missing.png", E_FILE_NOT_FOUND},
        {"/../layouts/SAMPLE_FORM.xml", E_INVALID_ARG},
        {"/layouts/../../ui/res/strings.xml", E_INVALID_ARG},
    };
    for (const Case& c : cases) {
        // The caller owns the returned bitmap, so it goes straight into a unique_ptr.
        std::unique_ptr<pal::graphics::Bitmap> bitmap(AppResource::GetInstance()->GetBitmapN(c.path));
        // GetBitmapN returns a pointer, so the reason for a failure is read from the last result,
        // before another call can replace it.
        EXPECT_EQ(c.expected, GetLastResult()) << c.path;
        EXPECT_EQ(c.expected == E_SUCCESS, bitmap != nullptr) << c.path;
        // Refused paths give null, so the size and depth are checked just for the two cases that
        // load.
        if (bitmap) {
            EXPECT_EQ(64, bitmap->GetWidth());
            EXPECT_EQ(32, bitmap->GetBitsPerPixel());
        }
    }
}

TEST_F(ResourcesTest, AJpegIsDecodedByItsContent)
{
    const std::string dir = m_device->Root() + "/res";
    // The images go into a folder under this test's own device root, which keeps them apart from
    // the shared test data.
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "/images'").c_str()));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // JPEG bytes under both names: the content decides, not the name.
    ASSERT_TRUE(image.save(QString::fromStdString(dir + "/images/photo.jpg"), "JPEG"));
    ASSERT_TRUE(image.save(QString::fromStdString(dir + "/images/named.png"), "JPEG"));
    // Replaces the folder chosen by SetUp, so from here lookups read the two files just written.
    pal::io::DeviceRoot::SetResourceDir(dir);
    // Both files lie in the images folder, yet neither name mentions it: the lookup has to find
    // them there, with or without a leading slash.
    for (const char* name : {"photo.jpg", "/named.png"}) {
        std::unique_ptr<pal::graphics::Bitmap> bitmap(AppResource::GetInstance()->GetBitmapN(name));
        ASSERT_NE(nullptr, bitmap) << name;
        EXPECT_EQ(40, bitmap->GetWidth());
        EXPECT_EQ(30, bitmap->GetHeight());
    }
}

TEST_F(ResourcesTest, StringsComeFromThePackagesTable)
{
    // Starts with a known text so that the first lookup is seen to replace it.
    String text("unchanged");
    EXPECT_EQ(E_SUCCESS, AppResource::GetInstance()->GetString("IDS_GREETING", text));
    EXPECT_EQ(String("Olá & bem-vindo"), text);
    EXPECT_EQ(E_OBJ_NOT_FOUND, AppResource::GetInstance()->GetString("IDS_NOTHING", text));
    // A failed lookup must leave the output alone. The greeting from the first call is still
    // there, so a caller can keep a default in the variable.
    EXPECT_EQ(String("Olá & bem-vindo"), text);
}

TEST_F(ResourcesTest, NotificationsAndTheBadgeAreRecorded)
{
    pal::app::NotificationManager manager;
    // Notify needs a successful Construct first. Before that it reports an invalid state and
    // records nothing, as the journal size below shows.
    EXPECT_EQ(E_INVALID_STATE, manager.Notify(String("too early")));
    ASSERT_EQ(E_SUCCESS, manager.Construct());
    EXPECT_EQ(E_SUCCESS, manager.Notify(String(" New Tolvo Contact"), 3, String("5551234")));
    // A negative badge number is refused and has no side effect: the badge stays at the 3 set by
    // the call before.
    EXPECT_EQ(E_OUT_OF_RANGE, manager.Notify(-1));
    EXPECT_EQ(3, manager.GetBadgeNumber());
    const auto journal = pal::test::ui::Notifications::Journal();
    // Three Notify calls were made, but the two refused ones leave no entry. This must be an
    // ASSERT because the next lines read journal[0].
    ASSERT_EQ(1u, journal.size());
    EXPECT_EQ(" New Tolvo Contact", journal[0].text);
    EXPECT_EQ("5551234", journal[0].launchArguments);
}

// A row keeps the laid-out text of an enriched-text element, so the caller may reuse its elements.
class RichRows : public IListViewItemProvider {
public:
    pal::graphics::EnrichedText text;
    pal::graphics::TextElement element;
    RichRows()
    {
        text.Construct(Dimension(300, 60));
        element.Construct("first");
        // The enriched text works with this same element from here on. CreateItem later changes
        // just the element, and the new words show up through text.
        text.Add(element);
    }
    int GetItemCount() override { return 2; }
    ListItemBase* CreateItem(int index, int itemWidth) override
    {
        // Both rows go through one shared element. If a row held a reference to it instead of its
        // own copy, building row 1 would turn row 0 into "second" as well.
        element.SetText(index == 0 ? "first" : "second");
        auto* item = new CustomItem();
        item->Construct(Dimension(itemWidth, 80), LIST_ANNEX_STYLE_NORMAL);
        // The row must take over the text during this call, because the next CreateItem changes
        // it.
        item->AddElement(Rectangle(10, 10, 300, 60), 5, text);
        return item;
    }
    // Rows are made with new in CreateItem and come back here to be freed. Returning true tells
    // the list that the provider has deleted the item.
    bool DeleteItem(int, ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
};

TEST_F(ResourcesTest, EnrichedTextElementsKeepTheirOwnCopy)
{
    RichRows rows;
    auto* form = new Form();
    form->Construct(FORM_STYLE_INDICATOR);
    auto* list = new ListView();
    list->Construct(Rectangle(0, 0, 480, 400));
    list->SetItemProvider(rows);
    form->AddControl(*list);
    ShowForm(form);
    const std::string snapshot = Ui::Snapshot();
    // Finding "first" proves that row 0 kept its text after row 1 was built from the same element.
    EXPECT_NE(std::string::npos, snapshot.find("element 5 (10,10,300,60) rich=\"first\"")) << snapshot;
    EXPECT_NE(std::string::npos, snapshot.find("element 5 (10,10,300,60) rich=\"second\"")) << snapshot;
    // The list refers to rows, a local of this test. The frame is dropped here, with the form and
    // list in it, while the provider still exists; the fixture's destructor would do so too late.
    m_frame.reset();
}

TEST_F(ResourcesTest, AFormDeletedDirectlyIsNoLongerCurrent)
{
    auto* form = new Form();
    form->Construct(FORM_STYLE_INDICATOR);
    ShowForm(form);
    EXPECT_EQ(E_SUCCESS, m_frame->AddControl(*form)) << "adding it again does nothing";
    // The form has to take itself out of the frame when it is deleted directly. Otherwise the
    // frame would keep a dangling current form and could delete it a second time.
    delete form;
    EXPECT_EQ(nullptr, m_frame->GetCurrentForm());
    EXPECT_EQ(0, m_frame->GetControlCount());
    EXPECT_EQ("no form\n", Ui::Snapshot());
}

}  // namespace
