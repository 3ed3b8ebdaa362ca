// Request, header and multipart building, without a network.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pal/base/collection/IEnumerator.h"
#include "pal/base/collection/IList.h"
#include "pal/net/http/HttpHeader.h"
#include "pal/net/http/HttpMultipartEntity.h"
#include "pal/net/http/HttpRequest.h"

using namespace pal;
using namespace pal::net::http;
using pal::base::ByteBuffer;
using pal::base::String;

// SetUri takes the text as the caller wrote it and GetUri must return it ready for a request line,
// so the cases compare input with encoded output.
TEST(HttpRequestTest, UriKeepsWhatARequestLineCanCarryAndEncodesTheRest)
{
    struct Case { std::string in, out; };
    // Text outside ASCII is encoded byte by byte from its UTF-8 form: C3 A9 becomes %C3%A9, and
    // the three bytes of the euro sign become %E2%82%AC. Separators such as ?, & and = stay as
    // they are, and an address without scheme or host is accepted.
    const Case cases[] = {
        {"https://h/1/send_text?format=json&udid=ab12", "https://h/1/send_text?format=json&udid=ab12"},
        {"https://h/1/register?device_type=Samsung Wave 3", "https://h/1/register?device_type=Samsung%20Wave%203"},
        // Encodings made by the caller are not encoded twice; a stray percent sign is.
        {"https://h/1/u?to_number=%2B34600&x=100%", "https://h/1/u?to_number=%2B34600&x=100%25"},
        {"https://h/?n=\xC3\xA9\xE2\x82\xAC", "https://h/?n=%C3%A9%E2%82%AC"},
        {"https://h/?a=\"<>\\^`{|}\t", "https://h/?a=%22%3C%3E%5C%5E%60%7B%7C%7D%09"},
        {"/1/relative?x=1", "/1/relative?x=1"},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        // A refused address ends the whole test here, because GetUri would then have nothing
        // meaningful to compare. The streamed input tells which case it was.
        ASSERT_EQ(E_SUCCESS, request.SetUri(String(c.in))) << c.in;
        EXPECT_EQ(c.out, request.GetUri().ToStdString());
    }
    HttpRequest request;
    EXPECT_EQ(E_INVALID_ARG, request.SetUri(String("")));
    // The cast gets the number past the compiler, so that it is SetMethod itself that has to
    // reject it.
    EXPECT_EQ(E_INVALID_ARG, request.SetMethod(static_cast<NetHttpMethod>(0x11)));
}

TEST(HttpHeaderTest, FieldsByNameIgnoringCase)
{
    HttpHeader header;
    ASSERT_EQ(E_SUCCESS, header.AddField(String("Location"), String("https://a/1")));
    ASSERT_EQ(E_SUCCESS, header.AddField(String("Content-Type"), String("text/xml")));
    // The same name in another case is kept as a further field; it does not replace the first one.
    ASSERT_EQ(E_SUCCESS, header.AddField(String("location"), String("https://a/2")));

    std::unique_ptr<pal::base::collection::IEnumerator> values(header.GetFieldValuesN(String("LOCATION")));
    ASSERT_TRUE(values);
    // MoveNext has to succeed before the first GetCurrent, and its first failure ends the loop.
    // Values come out in the order they were added.
    std::vector<std::string> seen;
    while (values->MoveNext() == E_SUCCESS) seen.push_back(static_cast<String*>(values->GetCurrent())->ToStdString());
    EXPECT_EQ((std::vector<std::string>{"https://a/1", "https://a/2"}), seen);

    // A name that is absent gives null instead of an empty enumerator, with the reason left in
    // GetLastResult for the next line to read.
    EXPECT_EQ(nullptr, header.GetFieldValuesN(String("Set-Cookie")));
    EXPECT_EQ(E_OBJ_NOT_FOUND, GetLastResult());

    std::unique_ptr<pal::base::collection::IList> names(header.GetFieldNamesN());
    ASSERT_TRUE(names);
    // Three fields give two names, since Location and location count as one; the spelling added
    // first is the one reported.
    ASSERT_EQ(2, names->GetCount());
    EXPECT_EQ(String("Location"), *static_cast<String*>(names->GetAt(0)));
    names->RemoveAll(true);

    std::unique_ptr<String> raw(header.GetRawHeaderN());
    // The raw text keeps the order of adding and the spelling of each field, and ends after the
    // last field's line end without a blank line.
    EXPECT_EQ("Location: https://a/1\r\nContent-Type: text/xml\r\nlocation: https://a/2\r\n", raw->ToStdString());

    ASSERT_EQ(E_SUCCESS, header.RemoveField(String("LOCATION")));
    // One call removes both spellings, so three fields become one and a second removal finds
    // nothing.
    EXPECT_EQ(1, header.GetFieldCount());
    EXPECT_EQ(E_OBJ_NOT_FOUND, header.RemoveField(String("Location")));
}

// A value with a line end would add a header of its own choosing.
TEST(HttpHeaderTest, RefusesTextThatWouldSplitTheHeader)
{
    HttpHeader header;
    // A name is refused when empty or when it holds a line end or a colon, which would end the
    // name early. For a value, a lone LF is enough.
    const std::pair<const char*, const char*> bad[] = {
        {"", "v"}, {"X-A\r\nX-B", "v"}, {"X-A", "v\r\nX-Injected: 1"}, {"X-A", "v\n"}, {"X:A", "v"},
    };
    for (const auto& [name, value] : bad) EXPECT_EQ(E_INVALID_ARG, header.AddField(String(name), String(value))) << name;
    EXPECT_EQ(0, header.GetFieldCount());
}

TEST(HttpMultipartEntityTest, FramesPartsWithItsBoundary)
{
    HttpMultipartEntity entity;
    ASSERT_EQ(E_SUCCESS, entity.Construct(String("b0und")));
    ASSERT_EQ(E_SUCCESS, entity.AddStringPart(String("message"), String(L"caf\u00e9")));
    ByteBuffer photo;
    // The buffer has room for 8 bytes but holds 2, and the expected part below carries just those
    // 2.
    ASSERT_EQ(E_SUCCESS, photo.Construct(reinterpret_cast<const pal::base::byte*>("\x01\x02"), 0, 2, 8));
    // The quote would close the filename value and the CR LF would end the header line, so they
    // must come out as %22, %0D and %0A.
    ASSERT_EQ(E_SUCCESS, entity.AddFilePartByBuffer(String("source"), String("Tolvo\"Photo\r\n"), photo));
    const std::string expected = "--b0und\r\n"
                                 "Content-Disposition: form-data; name=\"message\"\r\n"
                                 "Content-Type: text/plain; charset=UTF-8\r\n"
                                 "\r\n"
                                 "caf\xC3\xA9\r\n"
                                 "--b0und\r\n"
                                 "Content-Disposition: form-data; name=\"source\"; filename=\"Tolvo%22Photo%0D%0A\"\r\n"
                                 "Content-Type: application/octet-stream\r\n"
                                 "\r\n"
                                 "\x01\x02\r\n"
                                 "--b0und--\r\n";
    EXPECT_EQ(expected, entity.GetBytes());
    EXPECT_EQ(static_cast<long long>(expected.size()), entity.GetContentLength());
    EXPECT_EQ(String("multipart/form-data; boundary=b0und"), entity.GetContentType());

    // Read in pieces, the bytes are the same.
    std::string pieces;
    // GetBytes and GetContentLength were called above and must not have used up the data: reading
    // in pieces still starts at the first byte. The last piece may be shorter than 7.
    while (entity.HasNextData()) {
        std::unique_ptr<ByteBuffer> piece(entity.GetNextDataN(7));
        ASSERT_TRUE(piece);
        ASSERT_LE(piece->GetLimit(), 7);
        pieces.append(reinterpret_cast<const char*>(piece->GetPointer()), static_cast<std::size_t>(piece->GetLimit()));
    }
    EXPECT_EQ(expected, pieces);
}

TEST(HttpMultipartEntityTest, RefusesBadBoundariesAndPartsBeforeConstruct)
{
    HttpMultipartEntity entity;
    EXPECT_EQ(E_INVALID_STATE, entity.AddStringPart(String("a"), String("b")));
    // The length limit is tested from both sides: 71 characters are refused here and 70 are
    // accepted below. The same entity is used throughout, so a refused Construct must leave it
    // able to be constructed later.
    for (const std::string& b : {std::string(""), std::string(71, 'x'), std::string("has\r\nbreak"), std::string("quote\""),
                                 std::string("trailing ")}) {
        EXPECT_EQ(E_INVALID_ARG, entity.Construct(String(b))) << b;
    }
    EXPECT_EQ(E_SUCCESS, entity.Construct(String(std::string(70, 'x'))));
    // The entity is constructed by now, so the empty name is what gets refused, with E_INVALID_ARG
    // and not E_INVALID_STATE.
    EXPECT_EQ(E_INVALID_ARG, entity.AddStringPart(String(""), String("b")));
}
