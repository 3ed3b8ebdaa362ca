#pragma once
// The client program and the stand-in service as two processes on loopback TLS: a fresh service, our
// device registered and activated over REST, a simulated peer account, a device folder holding the
// matching account file, and the client started headless on it with the service's hosts, ports and
// CA. Every wait polls the service or the database with a limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientDevice.h"
#include "ServiceProcess.h"

class EndToEndFixture : public ::testing::Test {
public:
    static constexpr const char* OWN_PHONE = "34600111222";
    static constexpr const char* OWN_NATIONAL_NUMBER = "600111222";
    static constexpr const char* OWN_IDD_CODE = "34";
    static constexpr const char* PEER_PHONE = "34600999001";
    static constexpr int WAIT_MS = 20000;

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the client on the device folder and waits until its stream is authenticated.
    void StartClient();
    // SIGKILL, and waits until the service has seen the stream go.
    void KillClient();

    // Incoming rows of the peer's conversation: token, type, status, text; in row order.
    std::vector<std::vector<std::string>> IncomingRows(const std::string& extraCondition = "1");
    // The same of the texts we sent the peer.
    std::vector<std::vector<std::string>> OutgoingRows(const std::string& extraCondition = "1");
    // Tokens of the messages sent to us that the service saw acknowledged.
    std::vector<std::string> AcknowledgedTokens();

    ServiceProcess m_service;
    ClientDevice m_device;

private:
    std::vector<std::vector<std::string>> PeerRows(int type, const std::string& extraCondition);
};
