/*
 * Sends REST requests asynchronously and gives each listener one outcome. Submit builds a record
 * that owns the session, the transaction and the entity, and lists it in m_sessions once the
 * request has started; the HTTP callbacks find it again by the address of its session. The outcome
 * can go out when the headers, the body, the completion or the abort arrives: the first to deliver
 * clears the listener and sets a flag that the later ones check. Completion or abort takes the
 * record off the list and so frees it.
 */
#include "network/NetworkManager.h"

#include <memory>
#include <string>

#include "common/DebugLog.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "pal/base/collection/IEnumerator.h"
#include "pal/base/utility/StringUtil.h"
#include "pal/net/http/HttpSession.h"
#include "pal/net/http/HttpTransaction.h"

using Osp::Base::ByteBuffer;
using Osp::Base::String;
using namespace Osp::Net::Http;

NetworkManager* NetworkManager::m_instance = nullptr;

// One started request. The two flags stay apart because a delivered request had its outcome and a
// cancelled one gets none; in both cases the record remains listed until the transaction completes
// or aborts.
struct NetworkManager::SessionStruct {
    std::unique_ptr<HttpSession> session;
    std::unique_ptr<HttpTransaction> transaction;  // destroyed before its session
    INetworkListener* listener = nullptr;          // not owned; null once the outcome went out
    std::unique_ptr<HttpMultipartEntity> entity;
    bool delivered = false;
    bool cancelled = false;  // withdrawn by CancelSendMedia; runs on without a listener
};

namespace {

constexpr int STATUS_OK = 200;
constexpr int STATUS_FOUND = 302;
constexpr int STATUS_BAD_REQUEST = 400;
constexpr const char* SECRET_KEYS[] = {"access_token=", "device_key=", "developer_id=", "developer_key="};

// The URL with the values of the secret query keys replaced, for the log.
String MaskSecrets(const String& url)
{
    std::string text = url.ToStdString();
    for (const char* key : SECRET_KEYS) {
        const std::string name(key);
        std::string::size_type from = 0;
        while ((from = text.find(name, from)) != std::string::npos) {
            // A name counts only at the start of a parameter: in "?my_device_key=1" the match
            // follows an underscore and is passed over.
            const bool atKeyStart = from == 0 || text[from - 1] == '?' || text[from - 1] == '&';
            const std::string::size_type valueStart = from + name.size();
            if (!atKeyStart) {
                from = valueStart;
                continue;
            }
            std::string::size_type valueEnd = text.find('&', valueStart);
            // The last parameter has no '&' behind it, so its value runs to the end of the text.
            if (valueEnd == std::string::npos) valueEnd = text.size();
            text.replace(valueStart, valueEnd - valueStart, "***");
            // The search goes on behind the three stars, as the replacement moved the old end of
            // the value: "?device_key=abcdef&x=1" has become "?device_key=***&x=1".
            from = valueStart + 3;
        }
    }
    return String(text);
}

// Only an absolute http(s) address with a host may become a media address.
bool IsAbsoluteHttpUrl(const String& location)
{
    const std::string text = location.ToStdString();
    std::string lower;
    // Only A to Z are changed, byte for byte, so an index found in the lowered copy is also right
    // for the original text.
    for (const char c : text) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    std::string::size_type hostStart = 0;
    if (lower.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else if (lower.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= text.size() || text[hostStart] == '/' || text[hostStart] == '?' || text[hostStart] == '#') {
        return false;
    }
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the test for blanks and control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

// The caller owns the buffer. It is rewound because listeners are promised position 0.
ByteBuffer* Utf8BufferN(const String& text)
{
    ByteBuffer* bytes = Osp::Base::Utility::StringUtil::StringToUtf8N(text);
    if (bytes != nullptr) bytes->SetPosition(0);
    return bytes;
}

}  // namespace

NetworkManager* NetworkManager::GetInstance()
{
    if (m_instance == nullptr) m_instance = new NetworkManager();
    return m_instance;
}

void NetworkManager::DestroyInstance()
{
    delete m_instance;
    // Without this GetInstance would return the deleted object; with it, the next call creates a
    // new manager.
    m_instance = nullptr;
}

NetworkManager::~NetworkManager()
{
    // Deleting a session cancels its transaction silently: no listener hears of it.
    m_sessions.clear();
}

bool NetworkManager::SendGetData(const UrlnHost& url, INetworkListener* pListener)
{
    return Submit(url, nullptr, nullptr, pListener, false);
}

bool NetworkManager::SendPostData(const UrlnHost& url, const ByteBuffer* pBody, INetworkListener* pListener)
{
    return sendPostData(url, pBody, nullptr, pListener);
}

bool NetworkManager::SendPostData(const UrlnHost& url, HttpMultipartEntity* pEntity, INetworkListener* pListener)
{
    return sendPostData(url, nullptr, pEntity, pListener);
}

bool NetworkManager::sendPostData(const UrlnHost& url, const ByteBuffer* pBody, HttpMultipartEntity* pEntity,
                                  INetworkListener* pListener)
{
    return Submit(url, pBody, pEntity, pListener, true);
}

// Each step runs only while r is E_SUCCESS, so the first failing code skips the rest and reaches
// the single failure branch. The listener is not owned here.
bool NetworkManager::Submit(const UrlnHost& url, const ByteBuffer* pBody, HttpMultipartEntity* pEntity,
                            INetworkListener* pListener, bool post)
{
    auto record = std::make_unique<SessionStruct>();
    // Ownership of the entity is taken before anything can fail, so it is freed on the failure
    // path too and the caller must not delete it.
    record->entity.reset(pEntity);
    record->listener = pListener;

    String uri = url.url;
    if (!uri.IsEmpty()) {
        // The token is filled in at sending time, so a URL built earlier still goes out with the
        // current one.
        uri.Replace(String(UrlMaker::ACCESS_TOKEN_PLACEHOLDER),
                    UrlMaker::EncodeValue(TolvoApi::GetInstance()->GetAccessToken()));
    }

    record->session = std::make_unique<HttpSession>();
    result r = record->session->Construct(NET_HTTP_SESSION_MODE_PIPELINING, nullptr, url.host, nullptr,
                                          NET_HTTP_COOKIE_FLAG_AUTOMATIC);
    if (r == E_SUCCESS) {
        record->transaction.reset(record->session->OpenTransactionN());
        // A null transaction must not pass as success: if the last result says E_SUCCESS,
        // E_FAILURE takes its place and the steps below are skipped.
        if (!record->transaction) r = GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    }
    if (r == E_SUCCESS) r = record->transaction->AddHttpTransactionListener(*this);
    HttpRequest* request = r == E_SUCCESS ? record->transaction->GetRequest() : nullptr;
    if (r == E_SUCCESS) r = request->SetMethod(post ? NET_HTTP_METHOD_POST : NET_HTTP_METHOD_GET);
    if (r == E_SUCCESS) r = request->SetUri(uri);
    // The extra headers of the URL object are applied to a POST only.
    if (r == E_SUCCESS && post) {
        HttpHeader* header = request->GetHeader();
        for (const auto& [name, value] : url.headers) {
            if (r == E_SUCCESS) r = header->AddField(name, value);
        }
        // The public overloads pass either a body or an entity, never both. The length sent is the
        // buffer's limit, so the limit must equal the byte count.
        if (r == E_SUCCESS && pBody != nullptr) {
            r = header->AddField(String(L"Content-Type"), String(L"application/json"));
            if (r == E_SUCCESS) {
                r = header->AddField(String(L"Content-Length"), String(std::to_string(pBody->GetLimit())));
            }
            if (r == E_SUCCESS) r = request->WriteBody(*pBody);
        } else if (r == E_SUCCESS && record->entity) {
            r = request->SetEntity(*record->entity);
        }
    }
    if (r == E_SUCCESS) r = record->transaction->Submit();

    DebugLog* log = DebugLog::GetInstance();
    if (r != E_SUCCESS) {
        log->AddLog(__PRETTY_FUNCTION__, __LINE__,
                    post ? L"NetworkManager SendPostData Failed: %s" : L"NetworkManager SendGetData Failed: %s",
                    String(GetErrorMessage(r)));
        // The transaction goes before its session, and both are gone before the listener runs.
        record->transaction.reset();
        record->session.reset();
        // The listener hears of the failure before this method returns false, and may have deleted
        // itself by then. A caller that gets false must neither report the error again nor use the
        // listener.
        SetOnNetworkError(REQUEST_RESULT_NETWORK_ERROR, pListener);
        return false;
    }
    log->AddLog(__PRETTY_FUNCTION__, __LINE__, post ? L"POST %S" : L"GET %S", MaskSecrets(uri));
    m_sessions.push_back(std::move(record));
    return true;
}

int NetworkManager::GetNumberOfConnections() const
{
    int count = 0;
    // A request whose outcome went out is done for its caller, even while the callback runs:
    // a caller sending its next request from there must find the place free.
    for (const auto& record : m_sessions) {
        if (!record->cancelled && !record->delivered) ++count;
    }
    return count;
}

bool NetworkManager::CancelSendMedia(INetworkListener* pListener)
{
    // Records that had their outcome hold a null listener, so a null argument would match one of
    // them and mark it as cancelled.
    if (pListener == nullptr) return false;
    for (auto& record : m_sessions) {
        if (record->listener == pListener && !record->cancelled) {
            DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"DELETANDO LISTENER");
            // The transaction is not stopped; it runs on, and DeliverData drops its reply. The
            // pointer is cleared before the delete so that no later callback can reach the dead
            // listener.
            record->listener = nullptr;
            record->cancelled = true;
            delete pListener;
            return true;
        }
    }
    // No match also means that the outcome has already gone out; the listener is then not deleted
    // here.
    return false;
}

void NetworkManager::SetOnNetworkError(unsigned long code, INetworkListener* pListener)
{
    if (pListener != nullptr) pListener->OnNetworkError(code);
}

void NetworkManager::DeleteSessionObjects(HttpSession& session, HttpTransaction&)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if ((*it)->session.get() == &session) {
            // This destroys the session the caller passed in, so its references are dead
            // afterwards. It also invalidates the iterator, hence the immediate return.
            m_sessions.erase(it);
            return;
        }
    }
}

// Moves the record out of the list and gives it to the caller, whose pointer then decides how long
// session and transaction live. Null means that the session is not listed.
std::unique_ptr<NetworkManager::SessionStruct> NetworkManager::Take(const HttpSession& session)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if ((*it)->session.get() == &session) {
            std::unique_ptr<SessionStruct> record = std::move(*it);
            m_sessions.erase(it);
            return record;
        }
    }
    return nullptr;
}

// Ownership stays with the list, so the pointer is good only until the record is erased.
NetworkManager::SessionStruct* NetworkManager::Find(const HttpSession& session) const
{
    for (const auto& record : m_sessions) {
        if (record->session.get() == &session) return record.get();
    }
    return nullptr;
}

// Takes over pData: it goes to the listener or, when there is none, is deleted here.
void NetworkManager::DeliverData(SessionStruct& record, ByteBuffer* pData)
{
    INetworkListener* listener = record.listener;
    // The record is updated before the callback because the listener may call back into the
    // manager, which must already see this request as finished.
    record.listener = nullptr;
    record.delivered = true;
    if (listener == nullptr) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Error, could not find listener!");
        delete pData;
        return;
    }
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"reply of %d bytes", pData->GetLimit());
    // The listener may delete itself, send requests or end the manager: nothing is touched after.
    listener->OnDataReceivedN(pData);
}

void NetworkManager::DeliverError(SessionStruct& record, unsigned long code)
{
    INetworkListener* listener = record.listener;
    record.listener = nullptr;
    record.delivered = true;
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"request failed: 0x%x", code);
    SetOnNetworkError(code, listener);
}

void NetworkManager::DeliverBody(SessionStruct& record, HttpTransaction& transaction)
{
    HttpResponse* response = transaction.GetResponse();
    ByteBuffer* body = response != nullptr ? response->ReadBodyN() : nullptr;
    if (body == nullptr) {
        // A missing response and an unreadable body end the same way, so the listener is not left
        // waiting.
        DeliverError(record, REQUEST_RESULT_UNREADABLE);
        return;
    }
    DeliverData(record, body);
}

void NetworkManager::OnTransactionHeaderCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction, int,
                                                  bool)
{
    SessionStruct* record = Find(httpSession);
    HttpResponse* response = httpTransaction.GetResponse();
    if (response == nullptr) return;
    DebugLog* log = DebugLog::GetInstance();
    const int status = response->GetHttpStatusCode();
    log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Header completed. HTTP Status: %d.", status);
    // A 200 is answered later, when its body can be read.
    if (status == STATUS_OK) return;
    log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Status String: %S", response->GetStatusText());
    // A 400 also waits for its body, which reaches the listener as data just like that of a 200.
    // Other codes except 302 fail at once and their body is not read.
    if (record == nullptr || record->delivered || status == STATUS_BAD_REQUEST) return;
    if (status != STATUS_FOUND) {
        DeliverError(*record, REQUEST_RESULT_NETWORK_ERROR);
        return;
    }
    std::unique_ptr<Osp::Base::Collection::IEnumerator> values(
        response->GetHeader()->GetFieldValuesN(String(L"Location")));
    String location;
    // Only the first Location value is used. Without one the string stays empty and fails the
    // address test below.
    if (values && values->MoveNext() == E_SUCCESS && values->GetCurrent() != nullptr) {
        location = *static_cast<const String*>(values->GetCurrent());
    }
    if (!IsAbsoluteHttpUrl(location)) {
        log->AddLog(__PRETTY_FUNCTION__, __LINE__, L"redirect without a usable Location");
        DeliverError(*record, REQUEST_RESULT_UNREADABLE);
        return;
    }
    ByteBuffer* bytes = Utf8BufferN(location);
    if (bytes == nullptr) {
        DeliverError(*record, REQUEST_RESULT_UNREADABLE);
        return;
    }
    // The redirect is not followed: its target address itself is the reply.
    DeliverData(*record, bytes);
}

void NetworkManager::OnTransactionReadyToRead(HttpSession& httpSession, HttpTransaction& httpTransaction, int)
{
    SessionStruct* record = Find(httpSession);
    // Drops the body of a redirect or an error that was already answered at the headers. A
    // cancelled record does pass: its body is read and then deleted by DeliverData.
    if (record == nullptr || record->delivered) return;
    DeliverBody(*record, httpTransaction);
}

void NetworkManager::OnTransactionCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction)
{
    // The record leaves the list before any listener runs, so whatever the listener does (sending,
    // cancelling, ending the manager) cannot reach it; it is destroyed when this returns.
    std::unique_ptr<SessionStruct> record = Take(httpSession);
    if (!record) return;
    // A reply that brought no body callback still gets its one outcome.
    if (!record->delivered && !record->cancelled) DeliverBody(*record, httpTransaction);
}

void NetworkManager::OnTransactionAborted(HttpSession& httpSession, HttpTransaction&, result r)
{
    std::unique_ptr<SessionStruct> record = Take(httpSession);
    if (!record) return;
    DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"Transaction aborted: %s",
                                    String(GetErrorMessage(r)));
    // The platform's code is passed on unchanged, so that the listener can tell a timeout from a
    // refused certificate. An abort after the outcome is only logged.
    if (!record->delivered && !record->cancelled) DeliverError(*record, r);
}

// Nothing is left to write at this point, as Submit attached the whole body or entity before
// starting.
void NetworkManager::OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) {}

void NetworkManager::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* pCert)
{
    // The string is handed over to this callback, which has to free it.
    delete pCert;
}
