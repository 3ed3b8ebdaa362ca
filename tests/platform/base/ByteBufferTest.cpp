/*
 * Checks a byte buffer through its position, limit and capacity, which must keep the order 0 <=
 * position <= limit <= capacity. Relative reads and writes start at the position and advance it,
 * while absolute ones take an index and leave it alone; both are bounded by the limit, not the
 * capacity. A refused operation must change nothing, so the tests look at the state again after
 * each kind of failure. Copying and comparing work on the bytes between position and limit.
 */
#include "pal/base/ByteBuffer.h"

#include <gtest/gtest.h>

using namespace pal::base;
using pal::result;

namespace {

// "state" of a buffer as one comparable triple.
struct State {
    int position;
    int limit;
    int capacity;
    bool operator==(const State&) const = default;
};

State Of(const ByteBuffer& b) { return {b.GetPosition(), b.GetLimit(), b.GetCapacity()}; }

}  // namespace

TEST(ByteBufferTest, RelativeOperationsStopAtTheLimitWithoutSideEffects)
{
    ByteBuffer b;
    ASSERT_EQ(b.Construct(4), pal::E_SUCCESS);
    // With the limit at 2 and the capacity at 4, the third write fails although there is storage
    // left.
    ASSERT_EQ(b.SetLimit(2), pal::E_SUCCESS);
    EXPECT_EQ(b.SetByte(1), pal::E_SUCCESS);
    EXPECT_EQ(b.SetByte(2), pal::E_SUCCESS);
    EXPECT_EQ(b.SetByte(3), pal::E_OVERFLOW);
    EXPECT_EQ(Of(b), (State{2, 2, 4}));
    const byte three[] = {7, 8, 9};
    EXPECT_EQ(b.SetArray(three, 0, 1), pal::E_OVERFLOW);

    // Flip makes the old position 2 the new limit and returns to 0, so exactly the written bytes
    // can be read.
    b.Flip();
    EXPECT_EQ(Of(b), (State{0, 2, 4}));
    byte v = 0;
    EXPECT_EQ(b.GetByte(v), pal::E_SUCCESS);
    EXPECT_EQ(v, 1);
    byte out[3] = {0, 0, 0};
    // Only one byte is left, so a request for two fails as a whole instead of delivering part of
    // it.
    EXPECT_EQ(b.GetArray(out, 0, 2), pal::E_UNDERFLOW);
    EXPECT_EQ(b.GetPosition(), 1);
    EXPECT_EQ(b.GetByte(v), pal::E_SUCCESS);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(b.GetByte(v), pal::E_UNDERFLOW);
    EXPECT_EQ(v, 2);
}

TEST(ByteBufferTest, AbsoluteAccessIsBoundedByTheLimitAndKeepsThePosition)
{
    ByteBuffer b;
    ASSERT_EQ(b.Construct(3), pal::E_SUCCESS);
    struct Case {
        int index;
        result expected;
    };
    // The limit equals the capacity of 3 here, so -1 and 3 are the nearest indices outside the
    // range.
    const Case cases[] = {{-1, pal::E_OUT_OF_RANGE}, {0, pal::E_SUCCESS}, {2, pal::E_SUCCESS}, {3, pal::E_OUT_OF_RANGE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(b.SetByte(c.index, 0x5A), c.expected);
        byte v = 0;
        EXPECT_EQ(b.GetByte(c.index, v), c.expected);
        if (c.expected == pal::E_SUCCESS) {
            EXPECT_EQ(v, 0x5A);
        }
    }
    EXPECT_EQ(b.GetPosition(), 0);
    ASSERT_EQ(b.SetLimit(1), pal::E_SUCCESS);
    byte v = 0;
    // Index 2 was valid before; lowering the limit to 1 puts it out of reach.
    EXPECT_EQ(b.GetByte(2, v), pal::E_OUT_OF_RANGE);
}

TEST(ByteBufferTest, LimitAndPositionKeepTheirOrder)
{
    ByteBuffer b;
    ASSERT_EQ(b.Construct(8), pal::E_SUCCESS);
    ASSERT_EQ(b.SetPosition(6), pal::E_SUCCESS);
    EXPECT_EQ(b.SetLimit(9), pal::E_OUT_OF_RANGE);
    EXPECT_EQ(b.SetLimit(-1), pal::E_OUT_OF_RANGE);
    // Lowering the limit below the position pulls the position along, from 6 to 4.
    EXPECT_EQ(b.SetLimit(4), pal::E_SUCCESS);
    EXPECT_EQ(Of(b), (State{4, 4, 8}));
    EXPECT_EQ(b.SetPosition(5), pal::E_OUT_OF_RANGE);
    b.Clear();
    EXPECT_EQ(Of(b), (State{0, 8, 8}));
    EXPECT_EQ(b.Construct(-1), pal::E_INVALID_ARG);
}

TEST(ByteBufferTest, ConstructAgainStartsOverAndZeroCapacityWorks)
{
    ByteBuffer b;
    ASSERT_EQ(b.Construct(4), pal::E_SUCCESS);
    ASSERT_EQ(b.SetByte(0xFF), pal::E_SUCCESS);
    ASSERT_EQ(b.Construct(2), pal::E_SUCCESS);
    EXPECT_EQ(Of(b), (State{0, 2, 2}));
    byte v = 1;
    EXPECT_EQ(b.GetByte(0, v), pal::E_SUCCESS);
    // The 0xFF written earlier must not show through: a second Construct gives zeroed bytes.
    EXPECT_EQ(v, 0);

    ByteBuffer empty;
    ASSERT_EQ(empty.Construct(0), pal::E_SUCCESS);
    EXPECT_EQ(Of(empty), (State{0, 0, 0}));
    EXPECT_EQ(empty.SetByte(1), pal::E_OVERFLOW);
    EXPECT_EQ(empty.GetByte(v), pal::E_UNDERFLOW);
}

TEST(ByteBufferTest, CopyFromMovesTheRemainingBytesAndBothPositions)
{
    const byte data[] = {1, 2, 3, 4, 5};
    ByteBuffer source;
    ASSERT_EQ(source.Construct(data, 0, 5, 5), pal::E_SUCCESS);
    ASSERT_EQ(source.SetPosition(2), pal::E_SUCCESS);
    ByteBuffer target;
    ASSERT_EQ(target.Construct(4), pal::E_SUCCESS);
    ASSERT_EQ(target.SetPosition(1), pal::E_SUCCESS);
    // Three bytes remain in the source (5 - 2) and three places in the target (4 - 1), so the copy
    // just fits. Target byte 0 lies before the position and stays 0.
    EXPECT_EQ(target.CopyFrom(source), pal::E_SUCCESS);
    EXPECT_EQ(source.GetPosition(), 5);
    EXPECT_EQ(target.GetPosition(), 4);
    const byte* p = target.GetPointer();
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 3, 4, 5}));

    source.Rewind();
    // Now five bytes meet a full target. The copy fails and the source position stays at 0.
    EXPECT_EQ(target.CopyFrom(source), pal::E_OVERFLOW);
    EXPECT_EQ(source.GetPosition(), 0);
}

TEST(ByteBufferTest, EqualityLooksAtTheRemainingBytes)
{
    const byte a[] = {9, 1, 2};
    const byte b[] = {1, 2};
    ByteBuffer x;
    ByteBuffer y;
    ASSERT_EQ(x.Construct(a, 0, 3, 3), pal::E_SUCCESS);
    // The buffers differ in capacity as well as in leading bytes, yet neither may count: from
    // position 1, x holds 1, 2 just like y.
    ASSERT_EQ(y.Construct(b, 0, 2, 6), pal::E_SUCCESS);
    EXPECT_FALSE(x.Equals(y));
    ASSERT_EQ(x.SetPosition(1), pal::E_SUCCESS);
    EXPECT_TRUE(x.Equals(y));
    // Equal buffers must hash alike, or lookups in a hash map would miss them.
    EXPECT_EQ(x.GetHashCode(), y.GetHashCode());
}
