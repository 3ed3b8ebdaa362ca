// The screen helpers of Utils and BuildButton.
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "common/BuildButton.h"
#include "common/Utils.h"
#include "home/UserContact.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/BufferInfo.h"
#include "pal/test/ui/MessageBoxes.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/Button.h"
#include "pal/ui/controls/Panel.h"
#include "settings/SettingsStore.h"

using namespace apptest;
using Osp::Base::String;
using Osp::Graphics::Bitmap;
using Osp::Graphics::BufferInfo;
using Osp::Graphics::Dimension;

namespace {

class UtilsScreenTest : public AppFixture {};

// Pitch is the length of a row in bytes and may exceed width times four, so the row is found
// through a byte pointer and only then indexed as 32-bit pixels. The lock is released before
// returning, so the next call can lock again.
std::uint32_t PixelAt(Bitmap& bitmap, int x, int y)
{
    BufferInfo info;
    EXPECT_EQ(E_SUCCESS, bitmap.Lock(info));
    const auto* row = static_cast<const std::uint8_t*>(info.pPixels) + static_cast<long>(y) * info.pitch;
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    bitmap.Unlock();
    return pixel;
}

TEST_F(UtilsScreenTest, RotateTurnsAQuarterClockwiseAndSwapsTheSize)
{
    // 2 wide, 3 high, each pixel distinct.
    Bitmap source;
    ASSERT_EQ(E_SUCCESS, source.Construct(Dimension(2, 3), Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    BufferInfo info;
    ASSERT_EQ(E_SUCCESS, source.Lock(info));
    for (int y = 0; y < 3; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(info.pPixels) + y * info.pitch);
        for (int x = 0; x < 2; ++x) {
            // Opaque alpha plus a running number: the rows hold 1 2, 3 4 and 5 6, so a mirrored or
            // counter-clockwise result cannot pass for the right one.
            row[x] = 0xFF000000u | static_cast<std::uint32_t>(y * 2 + x + 1);
        }
    }
    source.Unlock();
    std::unique_ptr<Bitmap> turned(Utils::RotateBitmapN(source));
    ASSERT_NE(nullptr, turned);
    ASSERT_EQ(3, turned->GetWidth());
    ASSERT_EQ(2, turned->GetHeight());
    // Clockwise: the bottom-left pixel (value 5) comes to the top-left.
    const std::uint32_t expected[2][3] = {{5, 3, 1}, {6, 4, 2}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Target pixel (x, y) comes from source pixel (y, 2 - x). For example, (2, 1) takes
            // source (1, 0), which holds 2.
            EXPECT_EQ(0xFF000000u | expected[y][x], PixelAt(*turned, x, y)) << x << "," << y;
        }
    }
}

// A missing picture is reported in two ways, by a null pointer and by the last result, so callers
// have to check before using the bitmap.
TEST_F(UtilsScreenTest, PackagePicturesLoadAndAMissingOneIsNull)
{
    std::unique_ptr<Bitmap> button(Utils::GetImageN(String("/Common/More/GreyButton.png")));
    ASSERT_NE(nullptr, button);
    EXPECT_GT(button->GetWidth(), 0);
    EXPECT_EQ(nullptr, Utils::GetImageN(String("/Common/NoSuchPicture.jpg")));
    EXPECT_NE(E_SUCCESS, GetLastResult());
}

TEST_F(UtilsScreenTest, ToggleDebugModeSavesAndSaysSo)
{
    // Debug mode has to be off at the start, or the messages would come as Off and On, and the
    // fourth letter of the file would not turn to T.
    ASSERT_FALSE(SettingsStore::GetInstance()->IsDebugModeEnabled());
    Utils::ToggleDebugMode();
    EXPECT_TRUE(SettingsStore::GetInstance()->IsDebugModeEnabled());
    EXPECT_EQ("TTFT", ReadDeviceFile("/Home/Settings/settings.stt"));
    Utils::ToggleDebugMode();
    const auto boxes = pal::test::ui::MessageBoxes::Journal();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("On", boxes[0].text);
    EXPECT_EQ("Off", boxes[1].text);
    EXPECT_EQ(2000u, boxes[0].timeout);
    EXPECT_EQ(0, boxes[0].style);
}

TEST_F(UtilsScreenTest, ConversationArgumentsOfAContact)
{
    UserContact contact(nullptr, UserContact::TOLVO_USER, String("5551000"));
    // Gives the contact a second number: index 0 is now 5551000 and index 1 is 5552000.
    contact.JoinTolvo(String("5552000"));
    struct Case {
        int numberIndex;
        std::string expected;
    };
    const std::string id = std::to_string(contact.GetRecordId());
    const std::string name = contact.GetDisplayName().ToStdString();
    // An index outside the numbers, whether 2 or -1, still gives three elements with the last one
    // empty, so the list keeps its shape.
    for (const Case& c : {Case{0, "[" + id + "," + name + ",5551000]"}, Case{1, "[" + id + "," + name + ",5552000]"},
                          Case{2, "[" + id + "," + name + ",]"}, Case{-1, "[" + id + "," + name + ",]"}}) {
        std::unique_ptr<Osp::Base::Collection::ArrayList> args(Utils::MakeConversationArgsN(contact, c.numberIndex));
        EXPECT_EQ(c.expected, DescribeList(args.get())) << c.numberIndex;
        // The unique_ptr frees only the list. RemoveAll(true) deletes the elements as well, and so
        // has to run before the list goes.
        args->RemoveAll(true);
    }
    std::unique_ptr<Osp::Base::Collection::ArrayList> noPhone(Utils::MakeConversationArgsN(contact, String("")));
    // Passing an empty number as text leaves the element out altogether, unlike an index out of
    // range, which keeps an empty one.
    EXPECT_EQ(2, noPhone->GetCount());
    noPhone->RemoveAll(true);
    std::unique_ptr<Osp::Base::Collection::ArrayList> forward(
        Utils::MakeConversationArgsN(contact, 1, String("hello"), 1));
    // A forwarded message makes the list five long: 1 and then the text follow the phone number,
    // so a reader by position must expect the text last.
    EXPECT_EQ("[" + id + "," + name + ",5552000,1,hello]", DescribeList(forward.get()));
    forward->RemoveAll(true);
}

// The button sits two levels down, inside inner, so the search must descend into child containers.
// A name that belongs to a panel gives null just as an unknown name does.
TEST_F(UtilsScreenTest, BuildButtonFindsNestedButtonsOnly)
{
    struct Listener : Osp::Ui::IActionEventListener {
        int last = -1;
        void OnActionPerformed(const Osp::Ui::Control&, int actionId) override { last = actionId; }
    } listener;
    Osp::Ui::Controls::Panel panel;
    ASSERT_EQ(E_SUCCESS, panel.Construct(Osp::Graphics::Rectangle(0, 0, 100, 100)));
    auto* inner = new Osp::Ui::Controls::Panel();
    inner->Construct(Osp::Graphics::Rectangle(0, 0, 50, 50));
    auto* button = new Osp::Ui::Controls::Button();
    button->Construct(Osp::Graphics::Rectangle(0, 0, 40, 40), String("Go"));
    button->SetName(String("IDC_GO"));
    inner->AddControl(*button);
    panel.AddControl(*inner);
    inner->SetName(String("IDC_INNER"));

    BuildButton found(panel, String("IDC_GO"), listener, 77);
    EXPECT_EQ(button, found.GetButton());
    // Building the helper also sets the action id on the button found, so a tap reaches the
    // listener as 77.
    EXPECT_EQ(77, button->GetActionId());
    EXPECT_EQ(nullptr, BuildButton(panel, String("IDC_INNER"), listener, 1).GetButton());
    EXPECT_EQ(nullptr, BuildButton(panel, String("IDC_NONE"), listener, 1).GetButton());
}

}  // namespace
