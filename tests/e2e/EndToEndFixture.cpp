/*
 * Brings up the service and then the client for each test, and offers two views to compare: the
 * rows in the client's database and the messages as the service reports them. The service has to
 * come first, because its ports, its CA and the device key it issues go into the client's settings
 * and account file. A test may call KillClient and then StartClient to go on with the same folder
 * and the same service.
 */
#include "EndToEndFixture.h"

#include <QJsonDocument>

#include <iostream>

namespace {

constexpr int SERVER_ENVIRONMENTS = 3;
// Message types of the client's Messages table.
constexpr int OUTGOING_TEXT = 1;
constexpr int INCOMING_TEXT = 2;

}  // namespace

void EndToEndFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(m_service.Start(error)) << error;
    const std::string udid = RandomUdid();
    const std::string deviceKey = m_service.ActivateDevice(OWN_NATIONAL_NUMBER, OWN_IDD_CODE, udid, error);
    ASSERT_FALSE(deviceKey.empty()) << error;
    ASSERT_TRUE(m_service.AddSimulatedAccount(PEER_PHONE));
    ASSERT_TRUE(m_device.WriteAccount({udid, OWN_PHONE, deviceKey, "ES", OWN_IDD_CODE}));
    // A fatal assertion in a helper leaves only that helper; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(StartClient());
}

void EndToEndFixture::TearDown()
{
    // Asked while the service still runs, and before HasFailure, so that an unexpected request
    // also gets both outputs printed.
    for (const QJsonValue& request : m_service.UnexpectedRequests()) {
        ADD_FAILURE() << "the service did not expect: " << request.toString().toStdString();
    }
    if (HasFailure()) {
        std::cerr << "--- client output ---\n" << m_device.Output() << "\n--- service output ---\n"
                  << m_service.Output() << std::endl;
    }
    m_device.Kill();
    m_service.Stop();
}

void EndToEndFixture::StartClient()
{
    const std::string rest = "https://localhost:" + std::to_string(m_service.RestPort());
    std::vector<std::string> settings = {"tls.ca_bundle=" + m_service.CaPath(),
                                         std::string("developer.key=") + ServiceProcess::DEVELOPER_KEY,
                                         std::string("developer.id=") + ServiceProcess::DEVELOPER_ID};
    // Each environment gets the same addresses, so the client reaches this service whichever of
    // the three it uses. The stream host has no scheme, unlike the other hosts.
    for (int environment = 0; environment < SERVER_ENVIRONMENTS; ++environment) {
        const std::string prefix = "server." + std::to_string(environment) + ".";
        for (const char* host : {"register_host", "api_host", "file_host"}) {
            settings.push_back(prefix + host + "=" + rest);
        }
        settings.push_back(prefix + "stream_host=localhost:" + std::to_string(m_service.StreamPort()));
    }
    std::string error;
    ASSERT_TRUE(m_device.Start(settings, error)) << error;
    // An open control socket doesn't yet mean a connected stream, so the service is asked too.
    ASSERT_TRUE(WaitUntil([this] { return m_service.IsOnline(OWN_PHONE); }, WAIT_MS))
        << "the client's stream did not connect";
}

void EndToEndFixture::KillClient()
{
    m_device.Kill();
    // Without this wait a StartClient that follows could take the old stream's online state for
    // the new one.
    ASSERT_TRUE(WaitUntil([this] { return !m_service.IsOnline(OWN_PHONE); }, WAIT_MS))
        << "the service still sees the killed client's stream";
}

std::vector<std::vector<std::string>> EndToEndFixture::IncomingRows(const std::string& extraCondition)
{
    return PeerRows(INCOMING_TEXT, extraCondition);
}

std::vector<std::vector<std::string>> EndToEndFixture::OutgoingRows(const std::string& extraCondition)
{
    return PeerRows(OUTGOING_TEXT, extraCondition);
}

std::vector<std::vector<std::string>> EndToEndFixture::PeerRows(int type, const std::string& extraCondition)
{
    std::string error;
    // The condition goes into the SQL as it stands; the parentheses keep an OR inside it from
    // escaping the peer and type filters, and the default "1" keeps every row. Tests read the
    // columns by position, so row[2] is the status and row[3] the text.
    auto rows = m_device.Query(std::string("SELECT IFNULL(Token, ''), Type, Status, IFNULL(Text, '') FROM Messages "
                                           "WHERE ContactPhoneNumber = '") +
                                   PEER_PHONE + "' AND Type = " + std::to_string(type) + " AND (" + extraCondition +
                                   ") ORDER BY Id",
                               error);
    // Also reached from inside WaitUntil: one failed query fails the test even if a later poll
    // succeeds.
    EXPECT_EQ("", error);
    return rows;
}

std::vector<std::string> EndToEndFixture::AcknowledgedTokens()
{
    std::vector<std::string> tokens;
    for (const QJsonValue& message : m_service.MessagesTo(OWN_PHONE)) {
        if (message.toObject().value(QStringLiteral("received")).toBool()) {
            tokens.push_back(message.toObject().value(QStringLiteral("message_token")).toString().toStdString());
        }
    }
    return tokens;
}
