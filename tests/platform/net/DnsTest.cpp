/*
 * Checks that name lookups are answered through the event loop and not inside the call, that a
 * destroyed resolver stays quiet, and that address text is parsed strictly. The listener copies
 * each result into plain strings, so the tests can inspect answers after the entry is gone.
 * Lookups need the loop to run, while the address tests work without it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pal/net/Dns.h"
#include "pal/net/Ip4Address.h"
#include "pal/net/IpHostEntry.h"
#include "pal/net/NetEndPoint.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"

using namespace pal;
using namespace pal::net;
using pal::base::String;

namespace {

class RecordingDnsListener : public IDnsEventListener {
public:
    struct Answer {
        result r;
        std::vector<std::string> addresses;
        std::vector<std::string> hostNames;
    };
    std::vector<Answer> answers;
    // Points to a flag in the test that is true while GetHostByName is being called. A callback
    // that finds it set is remembered in calledInside, which stays true from then on.
    bool* insideCall = nullptr;
    bool calledInside = false;

    void OnDnsResolutionCompletedN(IpHostEntry* entry, result r) override
    {
        if (insideCall != nullptr && *insideCall) calledInside = true;
        Answer a{r, {}, {}};
        // A lookup that failed may come without an entry; its answer then keeps both lists empty
        // and holds just the result.
        if (entry != nullptr) {
            const auto* list = entry->GetAddressList();
            for (int i = 0; i < list->GetCount(); ++i) {
                // Each address adds one item to both lists, so equal indexes belong together and
                // either list being filled means the other is too.
                auto* ip = static_cast<IpAddress*>(list->GetAt(i));
                a.addresses.push_back(ip->ToString().ToStdString());
                a.hostNames.push_back(ip->GetHostName().ToStdString());
            }
        }
        // The listener owns the entry it receives. It is freed only here, after the strings have
        // been copied out of its addresses.
        delete entry;
        answers.push_back(a);
    }
};

}  // namespace

TEST(DnsTest, ResolvesNamesAndAddressTextFromTheLoop)
{
    pal::test::TestDevice device;
    RecordingDnsListener listener;
    bool inside = false;
    listener.insideCall = &inside;
    Dns dns;
    EXPECT_EQ(E_INVALID_STATE, dns.GetHostByName(String("localhost")));
    ASSERT_EQ(E_SUCCESS, dns.Construct(listener));
    EXPECT_EQ(E_INVALID_ARG, dns.GetHostByName(String("")));

    inside = true;
    ASSERT_EQ(E_SUCCESS, dns.GetHostByName(String("localhost")));
    // Address text takes the same route as a name, and so also has to be answered later from the
    // loop.
    ASSERT_EQ(E_SUCCESS, dns.GetHostByName(String("127.0.0.1")));
    inside = false;
    ASSERT_TRUE(pal::test::RunUntil([&] { return listener.answers.size() == 2; }, 10000));
    EXPECT_FALSE(listener.calledInside);
    for (const auto& a : listener.answers) {
        ASSERT_EQ(E_SUCCESS, a.r);
        // Must stop the test on an empty list, as the loop below reads element 0 without looking.
        ASSERT_FALSE(a.addresses.empty());
    }
    // Either may finish first; the loopback name carries the name it was asked for.
    bool sawName = false;
    for (const auto& a : listener.answers) {
        if (a.hostNames[0] == "localhost") {
            sawName = true;
            EXPECT_EQ("127.0.0.1", a.addresses[0]);
        }
    }
    // Without this, the test would pass even if no answer carried the name, since the address
    // check above would just be skipped.
    EXPECT_TRUE(sawName);
}

TEST(DnsTest, UnknownNameFailsAndADeletedResolverIsSilent)
{
    pal::test::TestDevice device;
    RecordingDnsListener listener;
    {
        auto dns = std::make_unique<Dns>();
        ASSERT_EQ(E_SUCCESS, dns->Construct(listener));
        // The .invalid ending is reserved for names that must not exist, so the lookup fails on
        // any network.
        ASSERT_EQ(E_SUCCESS, dns->GetHostByName(String("no-such-host.invalid")));
        ASSERT_TRUE(pal::test::RunUntil([&] { return listener.answers.size() == 1; }, 10000));
        EXPECT_NE(E_SUCCESS, listener.answers[0].r);
        EXPECT_TRUE(listener.answers[0].addresses.empty());

        // Still unanswered when the block ends and destroys the resolver. The listener lives
        // outside the block, so a late answer would be counted.
        ASSERT_EQ(E_SUCCESS, dns->GetHostByName(String("localhost")));
    }
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Only the failed lookup from before; the second one went with its resolver.
    EXPECT_EQ(1u, listener.answers.size());
}

TEST(Ip4AddressTest, ParsesOnlyDottedQuads)
{
    struct Case { const char* text; bool valid; const char* shown; };
    // The refused texts each break one rule: 256 is above 255, there are three or five parts
    // instead of four, a space comes first, a part has a leading zero as in "01", or a part is
    // made of letters or missing.
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1"}, {"0.0.0.0", true, "0.0.0.0"}, {"255.255.255.255", true, "255.255.255.255"},
        {"256.0.0.1", false, ""}, {"1.2.3", false, ""}, {"1.2.3.4.5", false, ""}, {" 1.2.3.4", false, ""},
        {"01.2.3.4", false, ""}, {"a.b.c.d", false, ""}, {"", false, ""}, {"1..2.3", false, ""},
    };
    for (const Case& c : cases) {
        Ip4Address a{String(c.text)};
        EXPECT_EQ(c.valid, a.IsValid()) << c.text;
        EXPECT_EQ(std::string(c.shown), a.ToString().ToStdString()) << c.text;
    }
    Ip4Address named{String("10.0.0.2")};
    named.SetHostName(String("stream.example"));
    NetEndPoint endPoint(named, 443);
    // The copy has to bring along the host name, the port and the address. The name was set on the
    // address, not on the end point, so GetHostName shows that it passed through both steps.
    NetEndPoint copy = endPoint;
    EXPECT_EQ(String("stream.example"), copy.GetHostName());
    EXPECT_EQ(443, copy.GetPort());
    EXPECT_TRUE(copy.GetAddress()->Equals(named));
}
