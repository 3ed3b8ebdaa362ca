/*
 * Checks the shared helpers for dates, hex text, array copies and network state against tables of
 * inputs and expected results. The date and network helpers depend on the simulated device, which
 * the fixture supplies, while the hex and copy helpers work on their arguments alone. Functions
 * whose names end in N return objects that the caller must delete, hence the unique_ptr around
 * their results.
 */
#include "common/Utils.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/base/Boolean.h"
#include "pal/base/Double.h"
#include "pal/base/Integer.h"
#include "pal/base/LongLong.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/TestDevice.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;

namespace {

class UtilsTest : public ::testing::Test {
protected:
    pal::test::TestDevice m_device;
};

// The device clock starts at 11/03/2011 09:45:01.
TEST_F(UtilsTest, TimesOfTodayShowHoursAndMinutesOtherDaysTheDate)
{
    struct Case {
        int year, month, day, hour, minute;
        std::string text;
    };
    // The whole date decides, not the distance in time: 23:59 on the clock's own day still shows
    // the time, though it lies ahead, while 01:00 on the next day shows 11/04/2011. The same day
    // and month in another year, or the same day in another month, also gives the date.
    const Case cases[] = {
        {2011, 11, 3, 8, 5, "08:05"},
        {2011, 11, 3, 0, 0, "00:00"},
        {2011, 11, 3, 23, 59, "23:59"},
        {2011, 11, 2, 9, 45, "11/02/2011"},
        {2010, 11, 3, 9, 45, "11/03/2010"},
        {2011, 10, 3, 9, 45, "10/03/2011"},
        {2011, 11, 4, 1, 0, "11/04/2011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateTime t;
        ASSERT_EQ(E_SUCCESS, t.SetValue(c.year, c.month, c.day, c.hour, c.minute, 30));
        EXPECT_EQ(c.text, Utils::DatetimeToString(t).ToStdString());
    }
}

TEST_F(UtilsTest, HexTextOfBuffersAndBack)
{
    struct Case {
        std::vector<byte> bytes;
        std::string hex;
    };
    const Case cases[] = {
        {{0x0A, 0xFF}, "0AFF"},
        {{}, ""},
        {{0x00, 0x10, 0x7F, 0x80, 0xAB}, "00107F80AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        ByteBuffer buffer;
        ASSERT_EQ(E_SUCCESS, buffer.Construct(static_cast<int>(c.bytes.size())));
        for (byte b : c.bytes) ASSERT_EQ(E_SUCCESS, buffer.SetByte(b));  // position ends at the limit
        // The writes left the position at the limit, so text that started from the current
        // position would be empty. The conversion covers the buffer from its start and leaves the
        // position at 0.
        EXPECT_EQ(c.hex, Utils::ByteBufferToStringHex(buffer).ToStdString());
        EXPECT_EQ(0, buffer.GetPosition());

        std::unique_ptr<ByteBuffer> back(Utils::StringHexToByteBufferN(String(c.hex.c_str())));
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(std::vector<byte>(back->GetPointer(), back->GetPointer() + back->GetCapacity()), c.bytes);
    }
}

TEST_F(UtilsTest, HexTextOnlyUpToTheLimitIsWritten)
{
    ByteBuffer buffer;
    ASSERT_EQ(E_SUCCESS, buffer.Construct(4));
    ASSERT_EQ(E_SUCCESS, buffer.SetByte(0, 0x12));
    ASSERT_EQ(E_SUCCESS, buffer.SetByte(1, 0x34));
    // The capacity stays 4, but two bytes lie below the limit, so four digits are expected and not
    // eight.
    ASSERT_EQ(E_SUCCESS, buffer.SetLimit(2));

    EXPECT_EQ("1234", Utils::ByteBufferToStringHex(buffer).ToStdString());
}

TEST_F(UtilsTest, HexTextWithBadPairsOrAnOddLength)
{
    struct Case {
        std::string hex;
        std::vector<byte> bytes;
    };
    // Parsing goes pair by pair and does not fail: a pair that is not two hex digits becomes 0x00,
    // and a lone last digit is dropped. "ZZ10" gives 00 10, and "0AF" gives just 0A. "-1" and "+F"
    // matter because a general number parser would accept the sign.
    const Case cases[] = {
        {"0aff", {0x0A, 0xFF}},
        {"0AF", {0x0A}},
        {"A", {}},
        {"ZZ10", {0x00, 0x10}},
        {"1G-1+F", {0x00, 0x00, 0x00}},
        {"  0A", {0x00, 0x0A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        std::unique_ptr<ByteBuffer> buffer(Utils::StringHexToByteBufferN(String(c.hex.c_str())));
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(0, buffer->GetPosition());
        EXPECT_EQ(static_cast<int>(c.bytes.size()), buffer->GetLimit());
        EXPECT_EQ(std::vector<byte>(buffer->GetPointer(), buffer->GetPointer() + buffer->GetCapacity()), c.bytes);
    }
}

TEST_F(UtilsTest, CopyArrayKeepsCopiesOfTheBoxedValuesInOrder)
{
    ArrayList list;
    Integer one(1);
    Double other(2.5);
    String x(L"x");
    LongLong big(1LL << 40);
    Boolean yes(true);
    ASSERT_EQ(E_SUCCESS, list.Add(&one));
    ASSERT_EQ(E_SUCCESS, list.Add(&other));
    ASSERT_EQ(E_SUCCESS, list.Add(static_cast<Object*>(nullptr)));
    ASSERT_EQ(E_SUCCESS, list.Add(&x));
    ASSERT_EQ(E_SUCCESS, list.Add(&big));
    ASSERT_EQ(E_SUCCESS, list.Add(&yes));

    std::unique_ptr<ArrayList> copy(Utils::CopyArrayN(&list));

    ASSERT_NE(nullptr, copy);
    // Six entries went in and four come out: the Double and the null are skipped, and the rest
    // close up, so the string moves from index 3 to 1.
    ASSERT_EQ(4, copy->GetCount());
    const auto* copiedOne = dynamic_cast<Integer*>(copy->GetAt(0));
    const auto* copiedX = dynamic_cast<String*>(copy->GetAt(1));
    const auto* copiedBig = dynamic_cast<LongLong*>(copy->GetAt(2));
    const auto* copiedYes = dynamic_cast<Boolean*>(copy->GetAt(3));
    ASSERT_TRUE(copiedOne && copiedX && copiedBig && copiedYes);
    EXPECT_EQ(1, copiedOne->value);
    EXPECT_EQ(String(L"x"), *copiedX);
    EXPECT_EQ(1LL << 40, copiedBig->value);
    EXPECT_TRUE(copiedYes->value);
    // These compare addresses, not values: the copies must be separate objects, because the
    // originals live on this function's stack.
    EXPECT_NE(static_cast<const Object*>(&one), copiedOne);
    EXPECT_NE(static_cast<const Object*>(&x), copiedX);
    EXPECT_NE(static_cast<const Object*>(&big), copiedBig);
    EXPECT_NE(static_cast<const Object*>(&yes), copiedYes);
    // Deletes the copied elements together with their entries; this must not be done to the source
    // list, whose elements are locals.
    copy->RemoveAll(true);

    EXPECT_EQ(nullptr, Utils::CopyArrayN(nullptr));
    ArrayList empty;
    std::unique_ptr<ArrayList> emptyCopy(Utils::CopyArrayN(&empty));
    ASSERT_NE(nullptr, emptyCopy);
    EXPECT_EQ(0, emptyCopy->GetCount());
}

TEST_F(UtilsTest, InternetNeedsServiceOrWifi)
{
    struct Case {
        const char* network;
        bool wifi;
        bool available;
    };
    // Wi-Fi alone is enough. Without it, an empty name, "NoService" and "Emergency" mean no
    // connection, in whatever letter case, and the other network names listed here count as
    // service.
    const Case cases[] = {
        {"3G", false, true},
        {"WiFi", false, true},
        {"GSM", true, true},
        {"NoService", false, false},
        {"NoService", true, true},
        {"noservice", false, false},
        {"Emergency", false, false},
        {"EMERGENCY", true, true},
        {"", false, false},
        {"", true, true},
    };
    auto& model = pal::system::DeviceModel::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + (c.wifi ? " with Wi-Fi" : " without Wi-Fi"));
        model.SetNetworkType(c.network);
        model.SetWifiActivated(c.wifi);
        EXPECT_EQ(c.available, Utils::IsInternetAvailable());
    }
}

}  // namespace
