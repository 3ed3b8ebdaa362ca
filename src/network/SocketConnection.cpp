/*
 * Keeps one secure streaming connection alive and speaks HTTP over it by hand. A name lookup leads
 * to a socket, the connected socket sends the first request, and a challenge in the answer leads
 * to a second request carrying a computed token. Received bytes pass through the framer, and each
 * finished piece is routed by its status and body to the API, to a user event or to the log. One
 * timer repeats the request while connected, the other retries the lookup while there is no
 * socket. Whether m_socket exists decides if a new connection may start, so every loss must
 * release it first.
 */
#include "network/SocketConnection.h"

#include <memory>
#include <string>

#include "common/DebugLog.h"
#include "common/TolvoConfiguration.h"
#include "network/IConversationStreamConsumer.h"
#include "network/NetworkSettings.h"
#include "network/TolvoApi.h"
#include "network/TolvoCripto.h"
#include "network/TolvoNetworkInfo.h"
#include "network/UrlMaker.h"
#include "pal/app/Application.h"
#include "pal/base/Boolean.h"
#include "pal/base/Integer.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/net/IpAddress.h"
#include "pal/net/IpHostEntry.h"
#include "pal/system/SystemTime.h"
#include "pal/web/json/JsonNumber.h"
#include "pal/web/json/JsonObject.h"
#include "pal/web/json/JsonParser.h"
#include "pal/web/json/JsonString.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;
using namespace Osp::Net;
using namespace Osp::Net::Sockets;

namespace {

constexpr unsigned long SOCKET_EVENTS = NET_SOCKET_EVENT_WRITE | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE |
                                        NET_SOCKET_EVENT_CONNECT;
constexpr int STATUS_CONNECTED = 200;
constexpr int DEFAULT_GENERATION = 1;

DebugLog* Log() { return DebugLog::GetInstance(); }

String FillTemplate(const wchar_t* pattern, const String& value)
{
    String text(pattern);
    text.Replace(String(L"#"), value);
    return text;
}

// A new buffer of the text's bytes (position 0, limit = length).
ByteBuffer* BufferN(const std::string& text)
{
    auto* buffer = new ByteBuffer();
    buffer->Construct(static_cast<int>(text.size()));
    if (!text.empty()) {
        buffer->SetArray(reinterpret_cast<const Osp::Base::byte*>(text.data()), 0, static_cast<int>(text.size()));
    }
    buffer->Flip();
    return buffer;
}

// A parsed JSON object, or null when the text is no JSON object.
std::unique_ptr<Osp::Web::Json::IJsonValue> ParseJson(const std::string& text, Osp::Web::Json::JsonObject*& object)
{
    // The object points into the returned root, which the caller must keep while using it. A valid
    // root of another type, such as an array, comes back with a null object.
    object = nullptr;
    const std::unique_ptr<ByteBuffer> bytes(BufferN(text));
    std::unique_ptr<Osp::Web::Json::IJsonValue> root(Osp::Web::Json::JsonParser::ParseN(*bytes));
    if (root && root->GetType() == Osp::Web::Json::JSON_TYPE_OBJECT) {
        object = static_cast<Osp::Web::Json::JsonObject*>(root.get());
    }
    return root;
}

bool IsHexText(const String& text)
{
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace

// Both timers report to this object; OnTimerExpired tells them apart by their address.
SocketConnection::SocketConnection()
{
    (void)m_reconnectTimer.Construct(*this);
    (void)m_resendTimer.Construct(*this);
}

// Stops both timers before the socket and resolver go. It uses ReleaseSocket and not
// ConnectionLost, because the latter would start the reconnect timer again.
SocketConnection::~SocketConnection()
{
    *m_alive = false;
    (void)m_resendTimer.Cancel();
    (void)m_reconnectTimer.Cancel();
    ReleaseSocket();
    m_dns.reset();
    m_endPoint.reset();
}

// Works in two steps: the first HMAC covers the udid directly followed by the device key, the
// second combines that result with the challenge. The order of the parts matters, as any change
// gives a different token. An empty result counts as failure in treatChallenge.
String SocketConnection::ComputeAccessToken(const String& udid, const String& deviceKey, const String& challenge)
{
    String material(udid);
    material.Append(deviceKey);
    const String derivedKey = TolvoCripto::HmacSha(material, String(TolvoCripto::HMAC_SHA256));
    String answer = TolvoCripto::HmacSha(derivedKey, challenge, String(TolvoCripto::HMAC_SHA256));
    answer.Trim();
    return answer;
}

void SocketConnection::ConnectToStreamServer()
{
    if (!m_dns) {
        m_dns = std::make_unique<Dns>();
        (void)m_dns->Construct(*this);
    }
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"GetHostByName(%S)",
                  NetworkSettings::GetStreamHostName(UrlMaker::GetEnvironment()));
    Resolve();
    // The lookup just asked for is the first attempt; OnDnsResolutionCompletedN counts on from
    // here.
    m_dnsAttempts = 1;
}

void SocketConnection::Resolve()
{
    // One lookup runs at a time, and a call made meanwhile relies on the answer already under way.
    // Without a resolver, that is before ConnectToStreamServer, nothing happens.
    if (m_resolving || !m_dns) return;
    const result r = m_dns->GetHostByName(NetworkSettings::GetStreamHostName(UrlMaker::GetEnvironment()));
    if (r != E_SUCCESS) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"GetHostByName failed: %s", String(GetErrorMessage(r)));
        StartReconnectTimer();
        return;
    }
    // Set only once the lookup was accepted; after a refusal it stays false, so the timer's next
    // Resolve can go ahead.
    m_resolving = true;
    // A lookup asked for while a connection exists must not overwrite that connection's state.
    if (m_state == STATE_IDLE || m_state == STATE_WAITING) m_state = STATE_RESOLVING;
}

void SocketConnection::StartReconnectTimer()
{
    if (m_reconnectTimer.Start(RECONNECT_INTERVAL_MS) != E_SUCCESS) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"reconnect timer could not start");
    }
    if (!m_socket) m_state = STATE_WAITING;
}

// Takes over the host entry, which is freed on every way out.
void SocketConnection::OnDnsResolutionCompletedN(IpHostEntry* ipHostEntry, result r)
{
    std::unique_ptr<IpHostEntry> entry(ipHostEntry);
    // Cleared before anything else, since the retry below goes through Resolve, which refuses
    // while this is true.
    m_resolving = false;
    // A connection that is up or on its way is never replaced by a later resolution.
    if (m_socket) return;

    if (r != E_SUCCESS || !entry) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"DNS failed: %s", String(GetErrorMessage(r)));
        // Failed lookups are repeated at once until the limit, then left to the timer. If the
        // limit were 3, a count starting at 1 would allow two immediate repeats. The count stays
        // at the limit afterwards, so each timer round makes a single lookup until a connection
        // succeeds.
        if (m_dnsAttempts < MAX_DNS_ATTEMPTS) {
            ++m_dnsAttempts;
            Resolve();
        } else {
            StartReconnectTimer();
        }
        return;
    }

    m_socket = std::make_unique<SecureSocket>();
    result setup = m_socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_SSL);
    if (setup == E_SUCCESS) setup = m_socket->AsyncSelectByListener(SOCKET_EVENTS);
    if (setup == E_SUCCESS) setup = m_socket->AddSecureSocketListener(*this);
    // Half a piece or an unsent request from the previous connection must not mix with the new
    // one.
    m_framer.Reset();
    m_pendingSend.clear();

    bool clean = setup == E_SUCCESS;
    bool connecting = false;
    const unsigned short port = NetworkSettings::GetStreamPort(UrlMaker::GetEnvironment());
    const Osp::Base::Collection::IList* addresses = entry->GetAddressList();
    for (int i = 0; setup == E_SUCCESS && addresses != nullptr && i < addresses->GetCount(); ++i) {
        const auto* address = static_cast<const IpAddress*>(addresses->GetAt(i));
        if (address == nullptr) continue;
        m_endPoint = std::make_unique<NetEndPoint>(*address, port);
        const result c = m_socket->Connect(*m_endPoint);
        // A non-blocking connect usually reports E_WOULD_BLOCK; the real success arrives later in
        // OnSecureSocketConnected.
        if (c == E_SUCCESS || c == E_WOULD_BLOCK) {
            connecting = true;
        } else {
            Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Connect failed: %s", String(GetErrorMessage(c)));
            clean = false;
        }
    }
    // Also reached when the socket setup failed or there was no address. The socket must go before
    // the timer starts, or later lookups would be ignored.
    if (!connecting) {
        ReleaseSocket();
        StartReconnectTimer();
        return;
    }
    m_state = STATE_CONNECTING;
    if (clean) {
        (void)m_reconnectTimer.Cancel();
        m_dnsAttempts = 0;
    }
}

void SocketConnection::OnSecureSocketConnected(SecureSocket&)
{
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Stream connected");
    (void)m_reconnectTimer.Cancel();
    m_state = STATE_CONNECTED;
    m_dnsAttempts = 1;
    // Zeroed before SendFirstRequest, which counts its own request.
    m_unansweredRequests = 0;
    SendFirstRequest();
    (void)m_resendTimer.Start(RESEND_INTERVAL_MS);
}

// Builds on the parts stored by the last SendFirstRequest, so that must have run before. The
// request with the token thus repeats the same generation and time. The empty line at the end
// closes the headers; without it the server would go on waiting.
String SocketConnection::MakeRequestLine(bool withToken, const String& token) const
{
    String request(L"GET ");
    request.Append(m_urlPart);
    if (withToken) request.Append(FillTemplate(SOCKET_URL_TOKEN, UrlMaker::EncodeValue(token)));
    request.Append(m_generationPart);
    request.Append(m_timePart);
    request.Append(L" HTTP/1.1\r\nHost: ");
    request.Append(NetworkSettings::GetStreamBaseHost(UrlMaker::GetEnvironment()));
    request.Append(L"\r\nConnection: keep-alive\r\n\r\n");
    return request;
}

void SocketConnection::SendFirstRequest()
{
    m_urlPart = FillTemplate(SOCKET_URL_BASE, UrlMaker::EncodeValue(TolvoApi::GetInstance()->GetUdid()));
    int generation = DEFAULT_GENERATION;
    const String stored = TolvoConfiguration::GetInstance()->GetAttributeValue(CONFIGURATION_GENNUM);
    // A missing or non-numeric stored value gives 1, whatever the failed parse left in the
    // variable.
    if (Osp::Base::Integer::Parse(stored, generation) != E_SUCCESS) generation = DEFAULT_GENERATION;
    m_generationPart = FillTemplate(SOCKET_URL_REVISION, String(std::to_string(generation)));
    long long ticks = 0;
    (void)Osp::System::SystemTime::GetTicks(ticks);
    // Integer division drops the remainder: 12345 ticks become 12.
    m_timePart = FillTemplate(SOCKET_URL_TIME, String(std::to_string(ticks / 1000)));
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Stream request, gennum %d", generation);
    ++m_unansweredRequests;
    SendData(MakeRequestLine(false, String()));
}

void SocketConnection::SendSecondRequest(const String& token)
{
    // The line carries the access token: it is never logged.
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Stream request with the challenge answer");
    ++m_unansweredRequests;
    // Set before sending, because a failed send ends in ConnectionLost, whose STATE_WAITING must
    // be the one that stays.
    m_state = STATE_AUTHENTICATING;
    SendData(MakeRequestLine(true, token));
}

void SocketConnection::SendData(const String& text)
{
    // Keeps the low byte of each character, so the text must be ASCII; the udid and token are
    // URL-encoded for the request line. New bytes go behind unsent ones, which keeps requests in
    // order.
    for (int i = 0; i < text.GetLength(); ++i) m_pendingSend.push_back(static_cast<char>(text[i] & 0xFF));
    FlushPending();
}

void SocketConnection::FlushPending()
{
    if (!m_socket || m_pendingSend.empty()) return;
    std::unique_ptr<ByteBuffer> bytes(BufferN(m_pendingSend));
    const result r = m_socket->Send(*bytes);
    if (r == E_WOULD_BLOCK) return;  // OnSecureSocketReadyToSend sends it
    if (r != E_SUCCESS) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Fail to send data: %s", String(GetErrorMessage(r)));
        ConnectionLost(L"send failed");
        return;
    }
    // The socket may take only part of the bytes. If it takes 100 of 300, the other 200 stay here
    // until OnSecureSocketReadyToSend flushes again.
    m_pendingSend.erase(0, static_cast<std::string::size_type>(bytes->GetPosition()));
}

void SocketConnection::OnSecureSocketReadyToSend(SecureSocket&) { FlushPending(); }

void SocketConnection::OnSecureSocketReadyToReceive(SecureSocket& socket)
{
    ByteBuffer received;
    received.Construct(RECEIVE_SIZE);
    const result r = socket.Receive(received);
    if (r == E_WOULD_BLOCK) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__,
                      L"A non-blocking secure socket operation could not be completed immediately.");
        IConversationStreamConsumer* consumer = TolvoApi::GetInstance()->GetConversationConsumer();
        if (consumer != nullptr) consumer->RequestMessagesAndNotifications();
        return;
    }
    if (r != E_SUCCESS) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Fail to receive data: %s", String(GetErrorMessage(r)));
        ConnectionLost(L"receive failed");
        return;
    }
    received.Flip();
    std::vector<StreamFramer::Piece> pieces;
    // Feed reports dropped data only through this counter, so it is compared before and after.
    const int discardedBefore = m_framer.GetDiscardedCount();
    m_framer.Feed(received.GetPointer(), received.GetLimit(), pieces);
    if (m_framer.GetDiscardedCount() != discardedBefore) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Stream data discarded: piece over %d bytes or incomplete",
                      StreamFramer::MAX_PIECE_SIZE);
    }
    // Handling a piece can lead to the destruction of this object. The weak pointer reveals that
    // without touching a member, and the loop must then leave at once.
    const std::weak_ptr<bool> alive = m_alive;
    for (const StreamFramer::Piece& piece : pieces) {
        HandlePiece(piece);
        if (alive.expired()) return;  // a consumer ended the connection
    }
}

// Sorts a piece by status and body. Status 0 stands for a piece without its own status: empty is a
// ping, anything else a stream message. A 200 without a body means that streaming has begun, and
// with a body it is an answer to inspect. A 401, for example, goes to the failure branch, which
// must be tested first because its body may be empty too.
void SocketConnection::HandlePiece(const StreamFramer::Piece& piece)
{
    const std::string body = piece.Body();
    // Pings and stream messages have status 0 and do not count as answers to a request.
    if (piece.status != 0) m_unansweredRequests = 0;
    if (piece.status > STATUS_CONNECTED || piece.status == StreamFramer::STATUS_UNREADABLE) {
        HandleFailureStatus(piece.status, body);
        return;
    }
    if (body.empty()) {
        if (piece.status == STATUS_CONNECTED) {
            m_state = STATE_STREAMING;
            SendUserEvent(FINISH_STREAMING, false);
        } else {
            Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Ping Received");
        }
        return;
    }
    if (piece.status == 0) {
        // The new buffer is handed on and not freed here.
        TolvoApi::GetInstance()->OnStreamReceivedN(BufferN(body));
        return;
    }
    HandleAnswer(piece.status, body);
}

void SocketConnection::HandleAnswer(int, const std::string& body)
{
    Osp::Web::Json::JsonObject* answer = nullptr;
    const auto root = ParseJson(body, answer);
    if (answer == nullptr) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Fail to convert data received to json format");
        return;
    }
    const String challengeKey(L"challenge");
    const String replyKey(L"reply");
    // The challenge is tested first, so an answer that also holds "reply" is still treated as a
    // challenge. An answer with neither key means the stream is accepted.
    if (answer->ContainsKey(&challengeKey)) {
        Osp::Web::Json::JsonString* challenge = nullptr;
        if (answer->GetValue(&challengeKey, challenge) != E_SUCCESS || !IsHexText(*challenge)) {
            // Answering it would replace a working token with a useless one; the next round retries.
            Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Challenge is not hexadecimal text: ignored");
            return;
        }
        treatChallenge(*challenge);
        return;
    }
    if (answer->ContainsKey(&replyKey)) {
        if (body.find('4') != std::string::npos) SendUserEvent(DELETE_STREAMING, false);
        return;
    }
    m_state = STATE_STREAMING;
    SendUserEvent(FINISH_STREAMING, body.find("should_share_address_book") != std::string::npos);
}

// Only logs. The socket, the state and the resend timer stay as they are, so the next request goes
// out with the next resend round.
void SocketConnection::HandleFailureStatus(int status, const std::string& body)
{
    String name(L"Error unknown");
    Osp::Web::Json::JsonObject* answer = nullptr;
    const auto root = ParseJson(body, answer);
    const String statusKey(L"status");
    Osp::Web::Json::JsonNumber* code = nullptr;
    // The name stays "Error unknown" unless the body is a JSON object with a whole number under
    // "status".
    if (answer != nullptr && answer->GetValue(&statusKey, code) == E_SUCCESS && code->IsIntegral()) {
        name = TolvoNetworkInfo::GetEnumMessage(static_cast<TolvoNetworkInfo::CReplyStatus>(code->ToInt()));
    }
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Request Fail Http Response[%d]", status);
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Content Data: %S", name);
}

void SocketConnection::treatChallenge(const String& challenge)
{
    TolvoApi* api = TolvoApi::GetInstance();
    const String token = ComputeAccessToken(api->GetUdid(), api->GetDeviceKey(), challenge);
    if (token.IsEmpty()) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Challenge answer could not be computed");
        return;
    }
    api->SetAccessToken(token);
    // A failed save is only logged: the token is already set in the API object, and the second
    // request can still use it.
    const result r = TolvoConfiguration::GetInstance()->SetAttributeValue(CONFIGURATION_ACCESS_TOKEN, token);
    if (r != E_SUCCESS) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"failed to set accessToken: %s", String(GetErrorMessage(r)));
    }
    SendSecondRequest(token);
}

// The event carries an argument only when the address book is to be shared: a list with one true
// Boolean. Otherwise the receiver gets null.
void SocketConnection::SendUserEvent(int eventId, bool shareAddressBook)
{
    Osp::Base::Collection::ArrayList* list = nullptr;
    if (shareAddressBook) {
        list = new Osp::Base::Collection::ArrayList();
        list->Construct();
        list->Add(new Osp::Base::Boolean(true));
    }
    Osp::App::Application* application = Osp::App::Application::GetInstance();
    if (application == nullptr) {
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"No application for user event %d", eventId);
        // Without an application nobody takes the list, so its element and then the list itself
        // are deleted here.
        if (list != nullptr) list->RemoveAll(true);
        delete list;
        return;
    }
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Sending user event %d", eventId);
    (void)application->SendUserEvent(eventId, list);
}

// The common end for failed sends and receives, closing, certificate failure and unanswered
// requests. The socket is released before the reconnect timer starts, because both the timer and
// the lookup callback do nothing while one exists.
void SocketConnection::ConnectionLost(const wchar_t* why)
{
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Stream connection lost: %ls", String(why));
    (void)m_resendTimer.Cancel();
    ReleaseSocket();
    m_framer.Reset();
    m_state = STATE_WAITING;
    StartReconnectTimer();
}

void SocketConnection::ReleaseSocket()
{
    if (m_socket) {
        (void)m_socket->Close();
        m_socket.reset();
    }
    // Unsent bytes are dropped even without a socket; a new connection begins with a fresh first
    // request.
    m_pendingSend.clear();
}

void SocketConnection::OnSecureSocketClosed(SecureSocket&, NetSocketClosedReason reason)
{
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Socket closed, reason %d", static_cast<int>(reason));
    ConnectionLost(L"closed");
}

// The connection is given up, not continued without verification; the next try follows after the
// reconnect interval.
void SocketConnection::OnSecureSocketServCertFailed(SecureSocket&)
{
    Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Server certificate verification failed");
    ConnectionLost(L"certificate");
}

void SocketConnection::OnTimerExpired(Osp::Base::Runtime::Timer& timer)
{
    if (&timer == &m_resendTimer) {
        // Relies on the order of the states: those below STATE_CONNECTED have no stream to send
        // on. The timer is not restarted here, as the next successful connection starts it.
        if (!m_socket || m_state < STATE_CONNECTED) return;
        // If the limit were 3, the request at connection and two resends without any status would
        // bring the count to 3, and the third expiry would drop the connection.
        if (m_unansweredRequests >= MAX_UNANSWERED_REQUESTS) {
            ConnectionLost(L"requests unanswered");
            return;
        }
        SendFirstRequest();
        (void)m_resendTimer.Start(RESEND_INTERVAL_MS);
        return;
    }
    // Starts its next round before the lookup; OnDnsResolutionCompletedN cancels it once the
    // connects go through without an error.
    if (&timer == &m_reconnectTimer) {
        // A connection that is up or still connecting is left alone; its close brings the next try.
        if (m_socket) return;
        (void)m_reconnectTimer.Start(RECONNECT_INTERVAL_MS);
        Log()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Reconnecting: GetHostByName(%S)",
                      NetworkSettings::GetStreamHostName(UrlMaker::GetEnvironment()));
        Resolve();
    }
}
