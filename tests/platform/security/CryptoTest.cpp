/*
 * Checks the MD5, HMAC-SHA1 and HMAC-SHA2 classes and the secret key generator against known
 * results and misuse. The helpers turn a raw string into a buffer, build a key from it, run the
 * MAC and convert the result to lowercase hex for comparison. Methods whose names end in N return
 * an object the caller must delete, so the tests put successful results into a unique_ptr. A
 * refused call returns null and leaves its reason in GetLastResult. A key and, for SHA-2, an
 * algorithm must be set before a MAC is requested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pal/security/crypto/Md5Hash.h"
#include "pal/security/crypto/SecretKeyGenerator.h"
#include "pal/security/crypto/Sha1Hmac.h"
#include "pal/security/crypto/Sha2Hmac.h"

using namespace pal;
using namespace pal::security::crypto;
using pal::base::ByteBuffer;
using pal::base::String;

namespace {

// Takes the length from the string object, not from a terminator, so zero bytes inside the data
// are kept.
ByteBuffer Bytes(const std::string& raw)
{
    ByteBuffer b;
    EXPECT_EQ(E_SUCCESS, b.Construct(reinterpret_cast<const pal::base::byte*>(raw.data()), 0,
                                     static_cast<int>(raw.size()), static_cast<int>(raw.size())));
    return b;
}

// Converts the bytes from index 0 to the limit and ignores the position, giving two digits per
// byte: 'a' is 0x61 and becomes "61". The pointer must not be null.
std::string Hex(const ByteBuffer* b)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < b->GetLimit(); ++i) {
        out += digits[b->GetPointer()[i] >> 4];
        out += digits[b->GetPointer()[i] & 0xF];
    }
    return out;
}

std::unique_ptr<ISecretKey> Key(const std::string& raw)
{
    SecretKeyGenerator generator;
    EXPECT_EQ(E_SUCCESS, generator.Construct(Bytes(raw)));
    // The caller owns the key, and it remains usable after the local generator is destroyed.
    return std::unique_ptr<ISecretKey>(generator.GenerateKeyN());
}

std::string Mac(IHmac& hmac, const std::string& key, const std::string& data)
{
    // Kept in a local so that the key object lives until the MAC has been computed.
    auto secret = Key(key);
    EXPECT_EQ(E_SUCCESS, hmac.SetKey(*secret));
    std::unique_ptr<ByteBuffer> mac(hmac.GetHmacN(Bytes(data)));
    // A failed MAC shows up as an ordinary mismatch in the test output instead of a null
    // dereference.
    if (!mac) return "<null>";
    // The result must come back ready to read: position at 0 and filled to its capacity.
    EXPECT_EQ(0, mac->GetPosition());
    EXPECT_EQ(mac->GetCapacity(), mac->GetLimit());
    return Hex(mac.get());
}

const std::string KEY_0B(20, '\x0b');
// 131 bytes is longer than the block of any SHA-2 variant (64 or 128 bytes). HMAC hashes such a
// key first and uses the digest in its place.
const std::string KEY_AA_131(131, '\xaa');
const std::string HI = "Hi There";
const std::string JEFE = "Jefe";
const std::string JEFE_DATA = "what do ya want for nothing?";
const std::string LARGE_KEY_DATA = "Test Using Larger Than Block-Size Key - Hash Key First";

}  // namespace

// Published vectors (RFC 2202), the key longer than a block included.
TEST(Sha1HmacTest, KnownAnswers)
{
    struct Case { std::string key, data, mac; };
    // The 80-byte key in the last case exceeds SHA-1's 64-byte block and so takes the path that
    // hashes the key first.
    const Case cases[] = {
        {KEY_0B, HI, "b617318655057264e28bc0b6fb378c8ef146be00"},
        {JEFE, JEFE_DATA, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(80, '\xaa'), LARGE_KEY_DATA, "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
    };
    for (const Case& c : cases) {
        Sha1Hmac hmac;
        EXPECT_EQ(c.mac, Mac(hmac, c.key, c.data)) << c.data;
    }
}

// Published vectors (RFC 4231) for every digest size the class offers.
TEST(Sha2HmacTest, KnownAnswersForEachAlgorithm)
{
    struct Case { const char* algorithm; std::string key, data, mac; };
    const Case cases[] = {
        {"HMACSHA2/224", KEY_0B, HI, "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
        {"HMACSHA2/256", KEY_0B, HI, "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"HMACSHA2/384", KEY_0B, HI,
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6"},
        {"HMACSHA2/512", KEY_0B, HI,
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be"
         "9d914eeb61f1702e696c203a126854"},
        {"HMACSHA2/224", JEFE, JEFE_DATA, "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
        {"HMACSHA2/256", JEFE, JEFE_DATA, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"HMACSHA2/256", KEY_AA_131, LARGE_KEY_DATA,
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        // An empty key and empty data are defined too.
        {"HMACSHA2/256", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& c : cases) {
        // A fresh object per case, so neither key nor algorithm carries over from the previous
        // one.
        Sha2Hmac hmac;
        ASSERT_EQ(E_SUCCESS, hmac.SetAlgorithm(String(c.algorithm))) << c.algorithm;
        EXPECT_EQ(c.mac, Mac(hmac, c.key, c.data)) << c.algorithm << " " << c.data;
    }
}

TEST(Sha2HmacTest, UnknownAlgorithmIsRefusedAndKeepsTheEarlierChoice)
{
    Sha2Hmac hmac;
    // Near misses are included: a supported name with one extra digit or without its prefix must
    // not match.
    for (const char* name : {"", "HMACSHA2/128", "HMACSHA1", "SHA256", "HMACSHA2/2566"}) {
        EXPECT_NE(E_SUCCESS, hmac.SetAlgorithm(String(name))) << name;
    }
    ASSERT_EQ(E_SUCCESS, hmac.SetAlgorithm(String("HMACSHA2/256")));
    EXPECT_NE(E_SUCCESS, hmac.SetAlgorithm(String("HMACSHA3/256")));
    // The refused name must leave the SHA-256 choice in place, so the MAC equals the known SHA-256
    // answer for this key and data.
    EXPECT_EQ("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", Mac(hmac, KEY_0B, HI));
}

TEST(Sha2HmacTest, FailsWithoutAlgorithmOrKey)
{
    Sha2Hmac noAlgorithm;
    auto key = Key(JEFE);
    // Setting a key succeeds without an algorithm; the missing choice is reported only when the
    // MAC is requested.
    ASSERT_EQ(E_SUCCESS, noAlgorithm.SetKey(*key));
    EXPECT_EQ(nullptr, noAlgorithm.GetHmacN(Bytes(JEFE_DATA)));
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());

    Sha2Hmac noKey;
    ASSERT_EQ(E_SUCCESS, noKey.SetAlgorithm(String("HMACSHA2/256")));
    EXPECT_EQ(nullptr, noKey.GetHmacN(Bytes(JEFE_DATA)));
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());

    Sha1Hmac sha1NoKey;
    EXPECT_EQ(nullptr, sha1NoKey.GetHmacN(Bytes(JEFE_DATA)));
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());
}

// The MAC covers the bytes up to the limit, whatever the position, and nothing past the limit.
TEST(Sha1HmacTest, CoversBytesFromStartToLimit)
{
    ByteBuffer data;
    ASSERT_EQ(E_SUCCESS, data.Construct(64));
    ASSERT_EQ(E_SUCCESS, data.SetArray(reinterpret_cast<const pal::base::byte*>(HI.data()), 0, 8));
    data.SetByte(static_cast<pal::base::byte>('X'));  // past the limit below
    // Nine bytes have been written, so Flip sets the limit to 9 and the position to 0. Lowering
    // the limit to 8 then cuts off the 'X'.
    data.Flip();
    ASSERT_EQ(E_SUCCESS, data.SetLimit(8));
    // If the MAC started at the position, it would cover only "ere" and miss the expected value
    // for "Hi There".
    ASSERT_EQ(E_SUCCESS, data.SetPosition(5));

    Sha1Hmac hmac;
    auto key = Key(KEY_0B);
    ASSERT_EQ(E_SUCCESS, hmac.SetKey(*key));
    std::unique_ptr<ByteBuffer> mac(hmac.GetHmacN(data));
    ASSERT_TRUE(mac);
    EXPECT_EQ("b617318655057264e28bc0b6fb378c8ef146be00", Hex(mac.get()));
}

TEST(SecretKeyGeneratorTest, KeyKeepsItsBytesAndIsIndependentOfTheSource)
{
    SecretKeyGenerator generator;
    EXPECT_EQ(nullptr, generator.GenerateKeyN());
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());

    ByteBuffer source = Bytes("abc");
    ASSERT_EQ(E_SUCCESS, generator.Construct(source));
    // Changes the source after Construct. The key must still read 616263, so the generator cannot
    // be sharing the caller's bytes.
    source.SetByte(0, 'z');
    std::unique_ptr<ISecretKey> key(generator.GenerateKeyN());
    ASSERT_TRUE(key);
    std::unique_ptr<ByteBuffer> encoded(key->GetEncodedN());
    ASSERT_TRUE(encoded);
    EXPECT_EQ("616263", Hex(encoded.get()));
    EXPECT_EQ(String("RAW"), key->GetFormat());

    // Empty keys are allowed.
    ASSERT_EQ(E_SUCCESS, generator.Construct(Bytes("")));
    // The same generator accepts a second Construct, and the next key takes the new, empty
    // content.
    std::unique_ptr<ISecretKey> empty(generator.GenerateKeyN());
    ASSERT_TRUE(empty);
    std::unique_ptr<ByteBuffer> emptyBytes(empty->GetEncodedN());
    ASSERT_TRUE(emptyBytes);
    EXPECT_EQ(0, emptyBytes->GetLimit());
}

TEST(Md5HashTest, KnownAnswers)
{
    struct Case { std::string data, digest; };
    // The last input passes its length explicitly, because building the string from a bare literal
    // would stop at the leading zero byte.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string("\x00\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    // One object serves all the cases, so a digest must not depend on data hashed before it.
    Md5Hash md5;
    for (const Case& c : cases) {
        std::unique_ptr<ByteBuffer> digest(md5.GetHashN(Bytes(c.data)));
        ASSERT_TRUE(digest);
        // An MD5 digest is 128 bits, which is 16 bytes.
        EXPECT_EQ(16, digest->GetLimit());
        EXPECT_EQ(c.digest, Hex(digest.get())) << c.data;
    }
    // A buffer of capacity 0.
    ByteBuffer none;
    ASSERT_EQ(E_SUCCESS, none.Construct(0));
    std::unique_ptr<ByteBuffer> digest(md5.GetHashN(none));
    ASSERT_TRUE(digest);
    // A buffer without storage gives the same digest as empty data, not an error.
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", Hex(digest.get()));
}
