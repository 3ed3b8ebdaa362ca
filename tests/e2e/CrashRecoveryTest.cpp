// The client killed while a burst of incoming texts arrives, then started again on the same phone.
#include <map>
#include <set>

#include "EndToEndFixture.h"

namespace {

constexpr int BURST = 500;
// Texts the peer has sent before the client is killed; the rest are sent while it is down. The
// kill comes once the service has seen this many acknowledged, while the client is still busy
// storing and acknowledging the others.
constexpr int SENT_BEFORE_KILL = 300;
constexpr std::size_t ACKNOWLEDGED_AT_KILL = 100;
constexpr int RECOVERY_WAIT_MS = 60000;

std::string BurstText(int i) { return "burst " + std::to_string(i); }

}  // namespace

class CrashRecovery : public EndToEndFixture {
protected:
    // Every stored incoming token with its number of rows, and the text of each.
    void StoredTokens(std::map<std::string, int>& counts, std::map<std::string, std::string>& texts)
    {
        for (const auto& row : IncomingRows()) {
            ++counts[row[0]];
            texts[row[0]] = row[3];
        }
    }
};

TEST_F(CrashRecovery, KilledDuringABurstItLosesNoAcknowledgedTextAndStoresEachOnce)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < SENT_BEFORE_KILL; ++i) {
        tokens.push_back(m_service.SendTextAs(PEER_PHONE, OWN_PHONE, BurstText(i), i + 1));
        ASSERT_FALSE(tokens.back().empty());
    }
    ASSERT_TRUE(WaitUntil([&] { return AcknowledgedTokens().size() >= ACKNOWLEDGED_AT_KILL; }, WAIT_MS))
        << "only " << AcknowledgedTokens().size() << " acknowledged";
    ASSERT_NO_FATAL_FAILURE(KillClient());
    for (int i = SENT_BEFORE_KILL; i < BURST; ++i) {
        tokens.push_back(m_service.SendTextAs(PEER_PHONE, OWN_PHONE, BurstText(i), i + 1));
        ASSERT_FALSE(tokens.back().empty());
    }

    // What the service holds as acknowledged is what the client had stored when it died.
    const std::vector<std::string> acknowledged = AcknowledgedTokens();
    RecordProperty("acknowledged_before_the_kill", static_cast<int>(acknowledged.size()));
    std::map<std::string, int> counts;
    std::map<std::string, std::string> texts;
    StoredTokens(counts, texts);
    RecordProperty("stored_before_the_kill", static_cast<int>(counts.size()));
    for (const std::string& token : acknowledged) {
        EXPECT_EQ(1, counts[token]) << "acknowledged token " << token << " stored " << counts[token] << " times";
    }
    for (const auto& [token, count] : counts) {
        EXPECT_EQ(1, count) << "token " << token << " stored twice";
    }
    ASSERT_LT(acknowledged.size(), static_cast<std::size_t>(BURST));

    // Started again, it gets the rest, and every text is there exactly once.
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(WaitUntil([&] { return AcknowledgedTokens().size() == static_cast<std::size_t>(BURST); },
                          RECOVERY_WAIT_MS))
        << AcknowledgedTokens().size() << " of " << BURST << " acknowledged after the restart";
    EXPECT_NE(std::string::npos, m_device.Send(R"({"cmd":"wait-idle"})").find("\"ok\":true"));
    counts.clear();
    texts.clear();
    StoredTokens(counts, texts);
    EXPECT_EQ(static_cast<std::size_t>(BURST), counts.size());
    for (int i = 0; i < BURST; ++i) {
        EXPECT_EQ(1, counts[tokens[i]]) << BurstText(i) << " stored " << counts[tokens[i]] << " times";
        EXPECT_EQ(BurstText(i), texts[tokens[i]]);
    }
    EXPECT_EQ(0, m_device.Quit());
}
