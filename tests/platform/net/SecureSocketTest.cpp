// The TLS stream socket against a real TLS server on loopback.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pal/net/Ip4Address.h"
#include "pal/net/NetEndPoint.h"
#include "pal/net/NetTestHooks.h"
#include "pal/net/sockets/SecureSocket.h"
#include "pal/test/Clock.h"
#include "pal/test/TestDevice.h"
#include "tls/LoopbackTlsServer.h"
#include "tls/TestCertificateAuthority.h"

using namespace pal;
using namespace pal::net;
using namespace pal::net::sockets;
using pal::base::ByteBuffer;
using pal::base::String;
using tolvo::test::LoopbackTlsServer;
using tolvo::test::TestCertificateAuthority;

namespace {

// The default mask handed to AsyncSelectByListener. Tests that use it see connected, receive,
// send, closed and certfailed callbacks arrive.
constexpr unsigned long ALL_EVENTS = 0x36;

// Turns each callback into a short string in arrival order, so a test can compare the whole
// sequence. The tests declare the listener before the socket, so the socket is destroyed first and
// never holds a dead listener.
class RecordingSocketListener : public ISecureSocketEventListener {
public:
    std::vector<std::string> events;
    std::string received;
    // Capacity of the buffer used for one ready-to-receive callback. A small value leaves bytes
    // behind and forces further announcements.
    int receiveChunk = 16384;
    // When false, the callback only logs the event and the bytes stay in the socket for the test
    // to read itself.
    bool readOnReady = true;
    // Optional hook run after the event is logged. It may delete the socket.
    std::function<void(SecureSocket&, const std::string&)> onEvent;

    // Logs first and calls the hook last. The callbacks do nothing with the socket after Note
    // returns, because the hook may already have destroyed it.
    void Note(SecureSocket& s, const std::string& e)
    {
        events.push_back(e);
        if (onEvent) onEvent(s, e);
    }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    void OnSecureSocketClosed(SecureSocket& s, NetSocketClosedReason reason) override
    {
        Note(s, "closed:" + std::to_string(reason));
    }
    void OnSecureSocketConnected(SecureSocket& s) override { Note(s, "connected"); }
    void OnSecureSocketReadyToReceive(SecureSocket& s) override
    {
        // Reads once per callback instead of looping until the socket is empty, so the tests
        // depend on the socket announcing remaining bytes again. A failed receive adds nothing to
        // received, but the event is still logged.
        if (readOnReady) {
            ByteBuffer buffer;
            ASSERT_EQ(E_SUCCESS, buffer.Construct(receiveChunk));
            const result r = s.Receive(buffer);
            if (r == E_SUCCESS) {
                // Receive leaves the position just past the bytes it wrote, so the position is the
                // byte count and no Flip is needed.
                received.append(reinterpret_cast<const char*>(buffer.GetPointer()), static_cast<std::size_t>(buffer.GetPosition()));
            }
        }
        Note(s, "receive");
    }
    void OnSecureSocketReadyToSend(SecureSocket& s) override { Note(s, "send"); }
    void OnSecureSocketServCertFailed(SecureSocket& s) override { Note(s, "certfailed"); }
};

// Both ends: the server may finish its side of the handshake a little after the client.
bool WaitConnected(const RecordingSocketListener& listener, const LoopbackTlsServer& server)
{
    // Compares with exactly 1, so a second connected event seen before the server is ready makes
    // the wait fail instead of passing unnoticed.
    return pal::test::RunUntil([&] { return listener.Count("connected") == 1 && server.EncryptedCount() == 1; }, 10000);
}

// Must build the same text as OnSecureSocketClosed, since tests look up close events by this
// string.
std::string Reason(NetSocketClosedReason r)
{
    return "closed:" + std::to_string(r);
}

// Returns a buffer with position 0 and the limit at the string's size, ready to send without a
// Flip.
ByteBuffer Bytes(const std::string& s)
{
    ByteBuffer b;
    EXPECT_EQ(E_SUCCESS, b.Construct(reinterpret_cast<const pal::base::byte*>(s.data()), 0, static_cast<int>(s.size()),
                                     static_cast<int>(s.size())));
    return b;
}

// Gives each test its own certificate authority and a server certificate for stream.test.local,
// and makes the client trust that authority. Servers and listeners are created in the tests,
// because their settings differ.
class SecureSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // usable certificate.
        ASSERT_TRUE(m_ca.IsValid()) << m_ca.Error();
        m_certificate = m_ca.IssueServerCertificate("stream.test.local");
        ASSERT_FALSE(m_certificate.certificatePath.empty()) << m_ca.Error();
        pal::test::SetTrustedCaBundle(m_ca.CaCertificatePath());
    }
    // The trusted path is set through a free function and not held by the fixture, so it is
    // replaced here to keep this test's authority from carrying over to the next one.
    void TearDown() override { pal::test::SetTrustedCaBundle(""); }

    // A loopback end point that carries hostName, as a DNS answer's address does.
    static NetEndPoint EndPoint(unsigned short port, const char* hostName = "stream.test.local")
    {
        // The numeric address decides where to connect, while the host name is what the server
        // certificate is checked against. A name the certificate does not cover ends in certfailed
        // even though the address is right.
        Ip4Address address(String("127.0.0.1"));
        address.SetHostName(String(hostName));
        return NetEndPoint(address, port);
    }

    // Starts a connection and returns while it is still in progress. The caller must then run the
    // event loop to see the outcome. Pass a listener that has no events yet, since the helper
    // checks that its list is empty.
    std::unique_ptr<SecureSocket> Connect(RecordingSocketListener& listener, const NetEndPoint& endPoint,
                                          unsigned long mask = ALL_EVENTS)
    {
        auto socket = std::make_unique<SecureSocket>();
        EXPECT_EQ(E_SUCCESS, socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_SSL));
        EXPECT_EQ(E_SUCCESS, socket->AsyncSelectByListener(mask));
        EXPECT_EQ(E_SUCCESS, socket->AddSecureSocketListener(listener));
        // E_WOULD_BLOCK is the success path here: the connect has begun and its result comes later
        // as an event.
        EXPECT_EQ(E_WOULD_BLOCK, socket->Connect(endPoint));
        // Callbacks must come from the event loop, not from inside Connect. A caller that is still
        // storing the returned socket depends on that.
        EXPECT_TRUE(listener.events.empty());
        return socket;
    }

    pal::test::TestDevice m_device;
    TestCertificateAuthority m_ca;
    TestCertificateAuthority::ServerCertificate m_certificate;
};

}  // namespace

TEST_F(SecureSocketTest, ConnectsOnceThenSendsAndReceives)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    auto socket = Connect(listener, EndPoint(server.Port()));
    ASSERT_TRUE(WaitConnected(listener, server));

    ByteBuffer request = Bytes("GET /1/stream?udid=u HTTP/1.1\r\nHost: h\r\n\r\n");
    ASSERT_EQ(E_SUCCESS, socket->Send(request));
    // A successful Send takes the whole buffer and moves its position up to the limit.
    EXPECT_EQ(request.GetLimit(), request.GetPosition());
    ASSERT_TRUE(pal::test::RunUntil([&] { return server.Received().size() == static_cast<std::size_t>(request.GetLimit()); }, 10000));
    EXPECT_EQ("GET /1/stream?udid=u HTTP/1.1\r\nHost: h\r\n\r\n", server.Received());

    server.Send("HTTP/1.1 200 OK\r\n\r\n");
    ASSERT_TRUE(pal::test::RunUntil([&] { return listener.received == "HTTP/1.1 200 OK\r\n\r\n"; }, 10000));
    // Lets any surplus event arrive before the counts below are checked; otherwise a late
    // duplicate would go unseen.
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Sending never blocked, so no ready-to-send; connected came exactly once.
    EXPECT_EQ(0, listener.Count("send"));
    EXPECT_EQ(1, listener.Count("connected"));
    EXPECT_EQ(0, listener.Count(Reason(NET_SOCKET_CLOSED_REASON_NORMAL)));

    // Nothing waiting: a receive would block.
    ByteBuffer empty;
    ASSERT_EQ(E_SUCCESS, empty.Construct(16));
    EXPECT_EQ(E_WOULD_BLOCK, socket->Receive(empty));
}

TEST_F(SecureSocketTest, ReceiveIsAnnouncedAgainWhileBytesRemain)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    // With 1000 bytes per callback, the 40000-byte payload cannot be read in fewer than 40
    // callbacks.
    listener.receiveChunk = 1000;
    auto socket = Connect(listener, EndPoint(server.Port()));
    ASSERT_TRUE(WaitConnected(listener, server));
    std::string payload;
    // The alphabet repeats every 26 bytes and 1000 is not a multiple of 26, so neighbouring chunks
    // start with different letters: the first with 'a', the second with 'm'. Swapped or lost
    // chunks therefore change the text.
    for (int i = 0; i < 40000; ++i) payload += static_cast<char>('a' + i % 26);
    server.Send(payload);
    ASSERT_TRUE(pal::test::RunUntil([&] { return listener.received.size() == payload.size(); }, 10000));
    EXPECT_EQ(payload, listener.received);
    // A lower bound only, because a callback may find less than a full chunk waiting and so more
    // than 40 may be needed.
    EXPECT_GE(listener.Count("receive"), 40);
}

TEST_F(SecureSocketTest, PeerCloseComesAfterItsLastBytesAreRead)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    auto socket = Connect(listener, EndPoint(server.Port()));
    ASSERT_TRUE(WaitConnected(listener, server));
    server.Send("0\r\n\r\n");
    // Closing straight after sending lets the data and the close both be pending when the client
    // next runs, which is the case where the order matters.
    server.CloseClient();
    // rfind with start position 0 is a prefix test, so the wait ends on a close for whatever
    // reason. The reason itself is checked below.
    ASSERT_TRUE(pal::test::RunUntil([&] { return !listener.events.empty() && listener.events.back().rfind("closed:", 0) == 0; }, 10000))
        << ::testing::PrintToString(listener.events) << listener.received;
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ("0\r\n\r\n", listener.received);
    // The event just before the close must be the read. The index is valid because connected and
    // closed are both in the list by now.
    EXPECT_EQ("receive", listener.events[listener.events.size() - 2]);
    EXPECT_EQ(1, listener.Count(Reason(NET_SOCKET_CLOSED_REASON_NORMAL)));
    ByteBuffer b = Bytes("late");
    EXPECT_EQ(E_INVALID_STATE, socket->Send(b));
}

// Ready-to-send comes only after a send was refused, once the backlog drains.
TEST_F(SecureSocketTest, WouldBlockThenReadyToSend)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    auto socket = Connect(listener, EndPoint(server.Port()));
    ASSERT_TRUE(WaitConnected(listener, server));
    // Once the server stops reading, TCP flow control lets the buffers between the two ends fill
    // up, until the client has to refuse a send.
    server.SetReading(false);

    const std::string chunk(1 << 20, 'z');
    std::size_t sent = 0;
    result r = E_SUCCESS;
    // The cap of 256 chunks of 1 MiB ends the loop even if no send is ever refused; the assertion
    // after it then fails.
    for (int i = 0; i < 256 && r == E_SUCCESS; ++i) {
        ByteBuffer b = Bytes(chunk);
        r = socket->Send(b);
        if (r == E_SUCCESS) {
            sent += chunk.size();
        } else {
            EXPECT_EQ(0, b.GetPosition());  // a refused send takes nothing
        }
    }
    ASSERT_EQ(E_WOULD_BLOCK, r);
    // Checked before the loop runs again: the refusal alone must not produce the event.
    EXPECT_EQ(0, listener.Count("send"));

    server.SetReading(true);
    ASSERT_TRUE(pal::test::RunUntil([&] { return listener.Count("send") == 1; }, 20000));
    // Only accepted chunks were added to sent, so this also shows that no part of the refused
    // chunk reached the server. With 5 accepted chunks the server would hold exactly 5242880
    // bytes.
    ASSERT_TRUE(pal::test::RunUntil([&] { return server.Received().size() == sent; }, 20000));
    EXPECT_EQ(1, listener.Count("send"));
}

TEST_F(SecureSocketTest, UntrustedServerGivesOnlyCertificateFailure)
{
    TestCertificateAuthority otherCa("Another Test CA");
    ASSERT_TRUE(otherCa.IsValid()) << otherCa.Error();
    struct Case {
        const char* name;
        TestCertificateAuthority::ServerCertificate certificate;
        const char* hostName;
    };
    // Each case breaks one condition only: the first has the right name from an authority that is
    // not trusted, the second a trusted certificate presented for a different name.
    const Case cases[] = {
        {"another CA", otherCa.IssueServerCertificate("stream.test.local"), "stream.test.local"},
        {"another name", m_certificate, "other.test.local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackTlsServer server(c.certificate);
        ASSERT_TRUE(server.Listen());
        RecordingSocketListener listener;
        auto socket = Connect(listener, EndPoint(server.Port(), c.hostName));
        ASSERT_TRUE(pal::test::RunUntil([&] { return !listener.events.empty(); }, 10000));
        ASSERT_TRUE(pal::test::RunUntilIdle());
        // Comparing the whole list shows that neither connected nor closed accompanies the
        // certificate failure.
        EXPECT_EQ(std::vector<std::string>{"certfailed"}, listener.events);
        // The client gives up before the server counts the handshake as complete.
        EXPECT_EQ(0, server.EncryptedCount());
        ByteBuffer b = Bytes("x");
        EXPECT_EQ(E_INVALID_STATE, socket->Send(b));
    }
}

TEST_F(SecureSocketTest, HostNameSetterOverridesTheEndPointsName)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    // Built by hand instead of through the Connect helper, because SetHostName has to be called
    // before the connection starts.
    auto socket = std::make_unique<SecureSocket>();
    ASSERT_EQ(E_SUCCESS, socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_SSL));
    ASSERT_EQ(E_SUCCESS, socket->AsyncSelectByListener(ALL_EVENTS));
    ASSERT_EQ(E_SUCCESS, socket->AddSecureSocketListener(listener));
    ASSERT_EQ(E_SUCCESS, socket->SetHostName(String("stream.test.local")));
    // This address carries no host name, so the name that matches the certificate can only come
    // from SetHostName.
    ASSERT_EQ(E_WOULD_BLOCK, socket->Connect(NetEndPoint(Ip4Address(String("127.0.0.1")), server.Port())));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !listener.events.empty(); }, 10000));
    EXPECT_EQ(std::vector<std::string>{"connected"}, listener.events);
}

TEST_F(SecureSocketTest, ConnectFailuresCloseWithTheirReason)
{
    // The inner scope borrows a port from a listening server and then destroys that server,
    // leaving a port number where connecting is refused.
    unsigned short closedPort = 0;
    {
        LoopbackTlsServer gone(m_certificate);
        ASSERT_TRUE(gone.Listen());
        closedPort = gone.Port();
    }
    RecordingSocketListener refused;
    auto a = Connect(refused, EndPoint(closedPort));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !refused.events.empty(); }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>{Reason(NET_SOCKET_CLOSED_REASON_CONNECTION_FAILED)}, refused.events);

    // Accepted but never handshaken: the connect limit on the application clock.
    LoopbackTlsServer silent(m_certificate, LoopbackTlsServer::Mode::TcpOnly);
    ASSERT_TRUE(silent.Listen());
    RecordingSocketListener stalled;
    auto b = Connect(stalled, EndPoint(silent.Port()));
    // Waits for the TCP accept before moving the clock, so what runs out is the handshake and not
    // the TCP connect.
    ASSERT_TRUE(pal::test::RunUntil([&] { return silent.AcceptedCount() == 1; }, 10000));
    // One millisecond short of the limit nothing may happen; the single millisecond added next
    // must trigger the timeout.
    pal::test::AdvanceClock(SecureSocket::CONNECT_TIMEOUT_MS - 1);
    EXPECT_TRUE(stalled.events.empty());
    pal::test::AdvanceClock(1);
    ASSERT_TRUE(pal::test::RunUntil([&] { return !stalled.events.empty(); }, 2000));
    EXPECT_EQ(std::vector<std::string>{Reason(NET_SOCKET_CLOSED_REASON_TIMEOUT)}, stalled.events);
}

// Connecting to each address of an answer: a later address is a fallback for an earlier one.
TEST_F(SecureSocketTest, SecondConnectWhileConnectingIsAFallback)
{
    unsigned short closedPort = 0;
    {
        LoopbackTlsServer gone(m_certificate);
        ASSERT_TRUE(gone.Listen());
        closedPort = gone.Port();
    }
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    auto socket = Connect(listener, EndPoint(closedPort));
    // The second Connect on the same socket is accepted while the first is still pending, and is
    // not treated as misuse.
    EXPECT_EQ(E_WOULD_BLOCK, socket->Connect(EndPoint(server.Port())));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !listener.events.empty(); }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // The first address fails, but its failure is not reported because the second one succeeds.
    EXPECT_EQ(std::vector<std::string>{"connected"}, listener.events);
    // Once the socket is connected, a further Connect is refused.
    EXPECT_EQ(E_INVALID_STATE, socket->Connect(EndPoint(server.Port())));
}

TEST_F(SecureSocketTest, OnlySelectedEventsAreDelivered)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    auto socket = Connect(listener, EndPoint(server.Port()), NET_SOCKET_EVENT_CONNECT);
    ASSERT_TRUE(WaitConnected(listener, server));
    server.Send("data");
    server.CloseClient();
    // The client gets no event for the data or the close under this mask, so the wait has to watch
    // the server's side.
    ASSERT_TRUE(pal::test::RunUntil([&] { return !server.IsClientConnected(); }, 10000));
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"connected"}, listener.events);
}

TEST_F(SecureSocketTest, CloseAndDeleteFromCallbacksEndTheEvents)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener deleting;
    std::unique_ptr<SecureSocket> a;
    // The hook captures a by reference before it is assigned. This works because Connect delivers
    // no callbacks, so a already holds the socket when connected arrives.
    deleting.onEvent = [&](SecureSocket&, const std::string& e) {
        if (e == "connected") a.reset();
    };
    a = Connect(deleting, EndPoint(server.Port()));
    ASSERT_TRUE(pal::test::RunUntil([&] { return !a; }, 10000));
    server.Send("after");
    ASSERT_TRUE(pal::test::RunUntilIdle());
    EXPECT_EQ(std::vector<std::string>{"connected"}, deleting.events);

    LoopbackTlsServer second(m_certificate);
    ASSERT_TRUE(second.Listen());
    RecordingSocketListener closing;
    auto b = Connect(closing, EndPoint(second.Port()));
    ASSERT_TRUE(WaitConnected(closing, second));
    ASSERT_EQ(E_SUCCESS, b->Close());
    second.Send("after close");
    second.CloseClient();
    ASSERT_TRUE(pal::test::RunUntilIdle());
    // Closing the socket locally produces no closed event, and the peer's later data and close are
    // not reported either.
    EXPECT_EQ(std::vector<std::string>{"connected"}, closing.events);
    ByteBuffer buffer;
    ASSERT_EQ(E_SUCCESS, buffer.Construct(8));
    EXPECT_EQ(E_INVALID_STATE, b->Receive(buffer));
}

TEST_F(SecureSocketTest, ReceiveFaultAndRefusedConstruction)
{
    LoopbackTlsServer server(m_certificate);
    ASSERT_TRUE(server.Listen());
    RecordingSocketListener listener;
    listener.readOnReady = false;
    auto socket = Connect(listener, EndPoint(server.Port()));
    ASSERT_TRUE(WaitConnected(listener, server));
    server.Send("abc");
    ASSERT_TRUE(pal::test::RunUntil([&] { return listener.Count("receive") == 1; }, 10000));
    ByteBuffer buffer;
    ASSERT_EQ(E_SUCCESS, buffer.Construct(8));
    // The injected result applies to one receive only and must not consume data: the first call
    // leaves the position at 0, and the second still returns all 3 bytes.
    pal::test::FailNextSocketReceive(E_WOULD_BLOCK);
    EXPECT_EQ(E_WOULD_BLOCK, socket->Receive(buffer));
    EXPECT_EQ(0, buffer.GetPosition());
    EXPECT_EQ(E_SUCCESS, socket->Receive(buffer));
    EXPECT_EQ(3, buffer.GetPosition());

    SecureSocket other;
    EXPECT_EQ(E_UNSUPPORTED, other.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, static_cast<NetSocketProtocol>(6)));
    // The refused Construct leaves the socket unconstructed, so Connect reports a state error.
    EXPECT_EQ(E_INVALID_STATE, other.Connect(EndPoint(server.Port())));
}
