/*
 * Checks the JSON reader, value tree and writer by passing text through them and comparing what
 * comes out. Most tests turn a string into a byte buffer, parse it into a tree owned by a
 * unique_ptr, and then either inspect the typed values or compose the tree back into text.
 * Failures are told apart by result codes: the parser returns null and sets the last result, while
 * lookups and the writer return theirs. Pointers obtained from a lookup belong to the tree, so
 * they are good as long as its root lives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "pal/base/collection/ArrayList.h"
#include "pal/web/json/JsonArray.h"
#include "pal/web/json/JsonBool.h"
#include "pal/web/json/JsonNull.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonParser.h"
#include "pal/web/json/JsonString.h"
#include "pal/web/json/JsonWriter.h"

using namespace pal;
using namespace pal::web::json;
using pal::base::ByteBuffer;
using pal::base::String;

namespace {

ByteBuffer Bytes(const std::string& raw)
{
    ByteBuffer b;
    // The length is passed explicitly, so NUL bytes inside the text reach the parser. EXPECT is
    // needed because an ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(E_SUCCESS, b.Construct(reinterpret_cast<const pal::base::byte*>(raw.data()), 0,
                                     static_cast<int>(raw.size()), static_cast<int>(raw.size())));
    return b;
}

std::unique_ptr<IJsonValue> Parse(const std::string& text)
{
    // The buffer is a temporary that is gone when this returns, so the tree must not depend on it.
    // Null means a failure, and the last result holds the reason.
    return std::unique_ptr<IJsonValue>(JsonParser::ParseN(Bytes(text)));
}

std::string Compose(const IJsonValue* value)
{
    ByteBuffer out;
    const result r = JsonWriter::Compose(value, out);
    // This marker is not valid JSON, so it cannot be mistaken for the output a test expects.
    if (IsFailed(r)) return "<failed>";
    // Each successful compose must leave the buffer ready for reading from the start and without
    // spare room.
    EXPECT_EQ(0, out.GetPosition());
    EXPECT_EQ(out.GetCapacity(), out.GetLimit());
    // The bytes are not treated as a C string; their number comes from the limit.
    return std::string(reinterpret_cast<const char*>(out.GetPointer()), static_cast<std::size_t>(out.GetLimit()));
}

JsonObject* AsObject(IJsonValue* v)
{
    // Checks the type before the cast, so null or a value of another kind gives null instead of a
    // wrong pointer.
    return v != nullptr && v->GetType() == JSON_TYPE_OBJECT ? static_cast<JsonObject*>(v) : nullptr;
}

}  // namespace

// Reading then writing gives the compact form, keys in document order, values unchanged.
TEST(JsonTest, ReadThenWriteGivesCompactDocumentOrder)
{
    struct Case { std::string in, out; };
    // Number spelling is normalised: 1.5e3 comes out as 1500 and 1.0 as 1. The text -0 is read as
    // an integer and loses its sign, while -0.0 is a double and keeps it.
    const Case cases[] = {
        {" { \"zeta\" : 1 ,\n\t\"alpha\" : [ true , false , null , \"x\" ] , \"m\" : {} } ",
         "{\"zeta\":1,\"alpha\":[true,false,null,\"x\"],\"m\":{}}"},
        {"[]", "[]"},
        {"\"plain\"", "\"plain\""},
        {"-0", "0"},
        // A negative zero double keeps its sign and stays a double; one too small to hold rounds to it.
        {"-0.0", "-0.0"},
        {"-0e7", "-0.0"},
        {"-1e-400", "-0.0"},
        {"1e-400", "0"},
        {"42", "42"},
        {"-17", "-17"},
        {"9007199254740993", "9007199254740993"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775807", "9223372036854775807"},
        {"0.1", "0.1"},
        {"1.5e3", "1500"},
        {"1E-9", "1e-09"},
        {"1.0", "1"},
        {"-2.5", "-2.5"},
        {"{\"seq\":\"7\",\"text\":\"a\\\"b\\\\c\\/d\"}", "{\"seq\":\"7\",\"text\":\"a\\\"b\\\\c/d\"}"},
        {"\"\\b\\f\\n\\r\\t\\u0001\\u001F\"", "\"\\b\\f\\n\\r\\t\\u0001\\u001f\""},
        // Non-ASCII text goes out as raw UTF-8, whether it came escaped or raw.
        {"\"\\u00e9\\u20AC\"", "\"\xC3\xA9\xE2\x82\xAC\""},
        {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
        {"\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
        // A lone surrogate has no UTF-8 form and stays escaped.
        {"\"\\ud800x\"", "\"\\ud800x\""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IJsonValue> v = Parse(c.in);
        // A null value would be dereferenced by the next steps, so the test stops here.
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(E_SUCCESS, GetLastResult());
        EXPECT_EQ(c.out, Compose(v.get())) << c.in;
    }
}

TEST(JsonTest, StringsAreDecodedToUtf16)
{
    struct Case { std::string in; std::u16string text; };
    // Characters beyond 16 bits become a surrogate pair, whether they came as raw UTF-8 or as two
    // escapes. Each invalid byte gives its own U+FFFD, so the two bytes of the cut sequence give
    // two.
    const Case cases[] = {
        {"\"caf\xC3\xA9\"", u"caf\u00e9"},
        {"\"\\u00E9\"", u"\u00e9"},
        {"\"\xF0\x9F\x98\x80\"", u"\U0001F600"},
        {"\"\\uD83D\\uDE00\"", u"\U0001F600"},
        // Invalid UTF-8 (a stray continuation byte, an overlong form, a cut sequence) reads as U+FFFD.
        {"\"a\x80z\"", u"a\uFFFDz"},
        {"\"\xC0\xAF\"", u"\uFFFD\uFFFD"},
        {"\"\xE2\x82\"", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IJsonValue> v = Parse(c.in);
        ASSERT_TRUE(v) << c.in;
        // The type is confirmed before the cast to JsonString below.
        ASSERT_EQ(JSON_TYPE_STRING, v->GetType());
        EXPECT_EQ(c.text, static_cast<JsonString*>(v.get())->ToU16()) << c.in;
    }
}

TEST(JsonTest, IntegersStayExactAndOthersAreDoubles)
{
    std::unique_ptr<IJsonValue> v = Parse("[9007199254740993, 9223372036854775808, 2.5, 70000, -1e300, 1e300]");
    ASSERT_TRUE(v);
    auto* array = static_cast<JsonArray*>(v.get());
    JsonNumber* n = nullptr;

    ASSERT_EQ(E_SUCCESS, array->GetAt(0, n));
    EXPECT_TRUE(n->IsIntegral());
    // This is 2^53 + 1, which a double cannot hold, so an exact result proves that the number was
    // kept as an integer.
    EXPECT_EQ(9007199254740993LL, n->ToLongLong());

    // One past the 64-bit range: the nearest double, and conversions saturate rather than wrap.
    ASSERT_EQ(E_SUCCESS, array->GetAt(1, n));
    // The text is 2^63, one more than the largest signed 64-bit value.
    EXPECT_FALSE(n->IsIntegral());
    EXPECT_EQ(9223372036854775807LL, n->ToLongLong());

    ASSERT_EQ(E_SUCCESS, array->GetAt(2, n));
    // The fraction is cut off, so 2.5 becomes 2, while the stored double is unchanged.
    EXPECT_EQ(2, n->ToInt());
    EXPECT_DOUBLE_EQ(2.5, n->ToDouble());

    ASSERT_EQ(E_SUCCESS, array->GetAt(3, n));
    EXPECT_EQ(70000, n->ToInt());
    // The short keeps the low 16 bits: 70000 - 65536 = 4464. This differs from ToInt, which stops
    // at the ends of its range.
    EXPECT_EQ(static_cast<short>(70000), n->ToShort());  // kept in 16 bits as C does

    ASSERT_EQ(E_SUCCESS, array->GetAt(4, n));
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int
    // literal.
    EXPECT_EQ(-2147483647 - 1, n->ToInt());
    ASSERT_EQ(E_SUCCESS, array->GetAt(5, n));
    EXPECT_EQ(2147483647, n->ToInt());
    // An infinite value cannot be written.
    JsonNumber infinite(HUGE_VAL);
    ByteBuffer out;
    // JSON has no spelling for infinity, so the writer refuses it.
    EXPECT_EQ(E_INVALID_ARG, JsonWriter::Compose(&infinite, out));
}

TEST(JsonTest, MalformedInputFails)
{
    // The array with a NUL inside is built with its length of 7, since a plain literal would end
    // at the NUL. 1.8e308 lies just above the largest double, about 1.797e308, and 310 nines are
    // far beyond it.
    const std::string cases[] = {
        "", "   ", "{", "}", "[1,]", "[,1]", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{a:1}", "01", "1.", ".5",
        "1e", "+1", "-", "tru", "nul", "\"abc", "\"a\x01\"", "\"\\x\"", "\"\\u12\"", "{\"a\":1}x", "[1 2]",
        "[1]]", "'a'", "\"a\"\"b\"", std::string("[1,\0 2]", 7),
        // Beyond the double range: no value to give, and none a writer could give back.
        "1e400", "-1e400", "[0,1.8e308]", "{\"a\":1e99999}", std::string(310, '9'),
    };
    for (const std::string& c : cases) {
        // Clears the last result, so the error checked below must come from this parse and not
        // from the case before.
        SetLastResult(E_SUCCESS);
        std::unique_ptr<IJsonValue> v = Parse(c);
        EXPECT_FALSE(v) << c;
        EXPECT_EQ(E_PARSING_FAILED, GetLastResult()) << c;
    }
}

TEST(JsonTest, NestingIsBounded)
{
    const int limit = JsonParser::MAX_DEPTH;
    // Exactly MAX_DEPTH open brackets must still be accepted.
    const std::string ok = std::string(static_cast<std::size_t>(limit), '[') + std::string(static_cast<std::size_t>(limit), ']');
    EXPECT_TRUE(Parse(ok));
    // So many levels could exhaust the stack of a recursive reader; the parser must stop at its
    // bound and report an ordinary parsing failure.
    const std::string deep(100000, '[');
    EXPECT_FALSE(Parse(deep + std::string(100000, ']')));
    EXPECT_EQ(E_PARSING_FAILED, GetLastResult());
}

// Bodies often come with their C string's NUL or a line end; only the bytes up to the limit count.
TEST(JsonTest, ReadsToTheLimitAndToleratesTrailingNulAndBlanks)
{
    // Seven bytes of JSON and two NULs; the length of 9 keeps both in the string.
    EXPECT_TRUE(Parse(std::string("{\"a\":1}\0\0", 9)));
    EXPECT_TRUE(Parse("{\"a\":1}\r\n"));
    // A UTF-8 byte order mark in front of the text is skipped.
    EXPECT_TRUE(Parse("\xEF\xBB\xBF{\"a\":1}"));

    ByteBuffer b;
    ASSERT_EQ(E_SUCCESS, b.Construct(32));
    const std::string text = "{\"a\":1}garbage";
    ASSERT_EQ(E_SUCCESS, b.SetArray(reinterpret_cast<const pal::base::byte*>(text.data()), 0, static_cast<int>(text.size())));
    // The object is 7 bytes long, so this limit cuts off "garbage", which would otherwise make the
    // parse fail.
    ASSERT_EQ(E_SUCCESS, b.SetLimit(7));
    // Reading starts at the beginning of the buffer whatever the position is. From byte 3 the text
    // would be the rest of a key and could not parse.
    ASSERT_EQ(E_SUCCESS, b.SetPosition(3));
    std::unique_ptr<IJsonValue> v(JsonParser::ParseN(b));
    EXPECT_TRUE(v);
}

TEST(JsonTest, LookupsTellMissingFromWrongType)
{
    std::unique_ptr<IJsonValue> v = Parse("{\"status\":1,\"challenge\":\"ab\",\"list\":[1],\"ok\":true,\"o\":{}}");
    JsonObject* o = AsObject(v.get());
    ASSERT_NE(nullptr, o);
    const String status("status"), challenge("challenge"), missing("reply"), list("list"), ok("ok"), obj("o");

    JsonNumber* number = nullptr;
    EXPECT_EQ(E_SUCCESS, o->GetValue(&status, number));
    EXPECT_EQ(1, number->ToInt());

    JsonString* text = nullptr;
    // The key exists but holds a number, so the result is an invalid argument and not a missing
    // object, and the output is null.
    EXPECT_EQ(E_INVALID_ARG, o->GetValue(&status, text));
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(E_SUCCESS, o->GetValue(&challenge, text));
    EXPECT_EQ(String("ab"), *text);
    EXPECT_EQ(E_INVALID_ARG, o->GetValue(&challenge, number));

    // A made-up address that is not null and is not dereferenced. It shows that a failed lookup
    // clears the output instead of leaving it as it was.
    IJsonValue* any = reinterpret_cast<IJsonValue*>(0x1);
    EXPECT_EQ(E_OBJ_NOT_FOUND, o->GetValue(&missing, any));
    EXPECT_EQ(nullptr, any);
    EXPECT_EQ(E_OBJ_NOT_FOUND, o->GetValue(&missing, number));
    EXPECT_FALSE(o->ContainsKey(&missing));
    EXPECT_TRUE(o->ContainsKey(&challenge));

    JsonArray* array = nullptr;
    JsonBool* flag = nullptr;
    JsonObject* inner = nullptr;
    EXPECT_EQ(E_SUCCESS, o->GetValue(&list, array));
    EXPECT_EQ(E_SUCCESS, o->GetValue(&ok, flag));
    EXPECT_TRUE(flag->ToBool());
    EXPECT_EQ(E_SUCCESS, o->GetValue(&obj, inner));

    // The list has one element, so index 1 is just past its end; a negative index is refused in
    // the same way.
    EXPECT_EQ(E_OUT_OF_RANGE, array->GetAt(1, any));
    EXPECT_EQ(E_OUT_OF_RANGE, array->GetAt(-1, any));
    EXPECT_EQ(E_INVALID_ARG, array->GetAt(0, text));

    // array still points to the list found above. The failed lookup must clear it, so that a
    // caller cannot go on with an older value.
    EXPECT_EQ(E_INVALID_ARG, o->GetValue(&obj, array));
    EXPECT_EQ(nullptr, array);
}

TEST(JsonTest, ObjectKeepsInsertionOrderAndOwnsItsValues)
{
    JsonObject o;
    const String b("b"), a("a"), c("c");
    ASSERT_EQ(E_SUCCESS, o.Add(&b, new JsonNumber(1)));
    // Added after "b" though it sorts before it, so the composed text shows whether insertion
    // order is kept.
    ASSERT_EQ(E_SUCCESS, o.Add(&a, new JsonString("x")));
    ASSERT_EQ(E_SUCCESS, o.Add(&c, new JsonNull()));
    auto* dup = new JsonBool(true);
    EXPECT_EQ(E_ALREADY_EXIST, o.Add(&a, dup));  // the caller keeps a refused value
    delete dup;
    // A null pointer is refused; a JSON null is added as a JsonNull, as for "c".
    EXPECT_EQ(E_INVALID_ARG, o.Add(&a, nullptr));
    EXPECT_EQ("{\"b\":1,\"a\":\"x\",\"c\":null}", Compose(&o));

    std::unique_ptr<pal::base::collection::IList> keys(o.GetKeysN());
    ASSERT_TRUE(keys);
    ASSERT_EQ(3, keys->GetCount());
    EXPECT_EQ(String("b"), *static_cast<String*>(keys->GetAt(0)));
    EXPECT_EQ(String("c"), *static_cast<String*>(keys->GetAt(2)));
    keys.reset();  // deleting the list leaves the keys to the object

    // Replaces the value under an existing key. The object owned the old number, so the test keeps
    // no pointer to it.
    ASSERT_EQ(E_SUCCESS, o.SetValue(&b, new JsonNumber(2.5)));
    ASSERT_EQ(E_SUCCESS, o.Remove(&a));
    IJsonValue* taken = nullptr;
    ASSERT_EQ(E_SUCCESS, o.GetValue(&c, taken));
    // With false the value is taken out without being deleted, so ownership passes to the caller,
    // who frees it on the next line.
    ASSERT_EQ(E_SUCCESS, o.Remove(&c, false));
    delete taken;
    // The key was removed above, so a second removal reports it as not found.
    EXPECT_EQ(E_OBJ_NOT_FOUND, o.Remove(&a));
    EXPECT_EQ("{\"b\":2.5}", Compose(&o));
    // Keys removed from the middle leave the lookups of the others intact.
    ASSERT_EQ(E_SUCCESS, o.Add(&a, new JsonNumber(3)));
    JsonNumber* n = nullptr;
    EXPECT_EQ(E_SUCCESS, o.GetValue(&a, n));
    EXPECT_EQ(3, n->ToInt());
}

TEST(JsonTest, RepeatedKeyKeepsFirstPositionAndLastValue)
{
    // The repeated key is not an error: the 3 replaces the 1, but "a" stays in front of "b".
    std::unique_ptr<IJsonValue> v = Parse("{\"a\":1,\"b\":2,\"a\":3}");
    ASSERT_TRUE(v);
    EXPECT_EQ("{\"a\":3,\"b\":2}", Compose(v.get()));
}

TEST(JsonTest, ComposeRebuildsTheTargetToTheExactLength)
{
    ByteBuffer out;
    ASSERT_EQ(E_SUCCESS, out.Construct(1000));
    // Starts with a buffer that is too large and not at its beginning, so a writer that just
    // appended or reused it would be noticed.
    ASSERT_EQ(E_SUCCESS, out.SetPosition(10));
    JsonObject o;
    const String key("to_number");
    ASSERT_EQ(E_SUCCESS, o.Add(&key, new JsonString(L"+34600\u00e9")));
    ASSERT_EQ(E_SUCCESS, JsonWriter::Compose(&o, out));
    // The accented letter takes two bytes, so the expected length is 24 although the text has 23
    // characters.
    const std::string expected = "{\"to_number\":\"+34600\xC3\xA9\"}";
    EXPECT_EQ(static_cast<int>(expected.size()), out.GetCapacity());
    EXPECT_EQ(static_cast<int>(expected.size()), out.GetLimit());
    EXPECT_EQ(0, out.GetPosition());
    EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(out.GetPointer()), expected.size()));

    // A failed compose leaves the target alone.
    EXPECT_EQ(E_INVALID_ARG, JsonWriter::Compose(nullptr, out));
    // The null value was refused before the buffer was touched, so the earlier output still has
    // its length.
    EXPECT_EQ(static_cast<int>(expected.size()), out.GetLimit());
}

TEST(JsonTest, WrittenDoublesReadBackExactly)
{
    // Includes values at both ends of the double range, the smallest denormal and the largest
    // finite number, and 1/3, which has no short decimal form.
    const double values[] = {1e-9, 1e-8, 0.1, 1.0 / 3.0, 123456.789, -4.9406564584124654e-324, 1.7976931348623157e308};
    for (double d : values) {
        JsonNumber n(d);
        const std::string text = Compose(&n);
        std::unique_ptr<IJsonValue> v = Parse(text);
        ASSERT_TRUE(v) << text;
        // Compared for equality without a tolerance, so the writer must give enough digits to
        // identify each double.
        EXPECT_EQ(d, static_cast<JsonNumber*>(v.get())->ToDouble()) << text;
    }
}

// A negative zero survives read, write, read as a double with its sign.
TEST(JsonTest, NegativeZeroKeepsItsSignAndKind)
{
    std::unique_ptr<IJsonValue> first = Parse("[-0.0]");
    ASSERT_TRUE(first);
    // If the writer gave "0" or "-0", this second read would produce an integer and the check
    // below would fail.
    std::unique_ptr<IJsonValue> again = Parse(Compose(first.get()));
    ASSERT_TRUE(again);
    JsonNumber* n = nullptr;
    ASSERT_EQ(E_SUCCESS, static_cast<JsonArray*>(again.get())->GetAt(0, n));
    EXPECT_FALSE(n->IsIntegral());
    EXPECT_EQ(0.0, n->ToDouble());
    // Needed beside the comparison above, because 0.0 and -0.0 compare equal.
    EXPECT_TRUE(std::signbit(n->ToDouble()));
}
