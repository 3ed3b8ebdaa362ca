#pragma once
// Sends every REST request over HTTP(S), each on its own session, and hands exactly one outcome
// to the request's INetworkListener:
// - 200 and 400: the whole body (possibly empty) through OnDataReceivedN;
// - 302: the first Location as UTF-8 bytes when it is an absolute http(s) URL, else
//   OnNetworkError(REQUEST_RESULT_UNREADABLE); redirects are never followed;
// - any other status: OnNetworkError(REQUEST_RESULT_NETWORK_ERROR);
// - an unreadable body: OnNetworkError(REQUEST_RESULT_UNREADABLE);
// - an aborted request: OnNetworkError with the platform's code (E_TIMEOUT and
//   E_CONNECTION_FAILED are retryable, E_CERT_VERIFY_FAILED is not).
// Outcomes arrive from the event loop, except a submission failure, which calls
// OnNetworkError(REQUEST_RESULT_NETWORK_ERROR) before Send... returns false. Nothing carrying the
// access token, the device key or the developer id is logged.
#include <list>
#include <memory>

#include "Osp.h"
#include "network/INetworkListener.h"
#include "network/UrlnHost.h"
#include "pal/base/ByteBuffer.h"
#include "pal/net/http/HttpMultipartEntity.h"
#include "pal/net/http/IHttpTransactionEventListener.h"

class NetworkManager : public Osp::Net::Http::IHttpTransactionEventListener {
public:
    static NetworkManager* GetInstance();
    // Ends the requests in flight without calling their listeners, then deletes the manager.
    static void DestroyInstance();

    ~NetworkManager() override;

    bool SendGetData(const UrlnHost& url, INetworkListener* pListener);
    // The caller keeps the body (bytes 0 to its limit are sent, as application/json).
    bool SendPostData(const UrlnHost& url, const Osp::Base::ByteBuffer* pBody, INetworkListener* pListener);
    // The entity passes to the transport in every case, also when submission fails.
    bool SendPostData(const UrlnHost& url, Osp::Net::Http::HttpMultipartEntity* pEntity, INetworkListener* pListener);
    bool sendPostData(const UrlnHost& url, const Osp::Base::ByteBuffer* pBody,
                      Osp::Net::Http::HttpMultipartEntity* pEntity, INetworkListener* pListener);

    // Requests in flight.
    int GetNumberOfConnections() const;
    // Deletes the listener at once and forgets its request; the transfer runs on silently. False
    // (and the listener left alone) when no request in flight has this listener.
    bool CancelSendMedia(INetworkListener* pListener);
    void SetOnNetworkError(unsigned long code, INetworkListener* pListener);
    // Ends the request of this session: its record goes, the session and transaction are deleted.
    void DeleteSessionObjects(Osp::Net::Http::HttpSession& session, Osp::Net::Http::HttpTransaction& transaction);

    void OnTransactionReadyToRead(Osp::Net::Http::HttpSession& httpSession,
                                  Osp::Net::Http::HttpTransaction& httpTransaction, int availableBodyLen) override;
    void OnTransactionAborted(Osp::Net::Http::HttpSession& httpSession, Osp::Net::Http::HttpTransaction& httpTransaction,
                              result r) override;
    void OnTransactionReadyToWrite(Osp::Net::Http::HttpSession& httpSession,
                                   Osp::Net::Http::HttpTransaction& httpTransaction, int recommendedChunkSize) override;
    void OnTransactionHeaderCompleted(Osp::Net::Http::HttpSession& httpSession,
                                      Osp::Net::Http::HttpTransaction& httpTransaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Osp::Net::Http::HttpSession& httpSession,
                                Osp::Net::Http::HttpTransaction& httpTransaction) override;
    void OnTransactionCertVerificationRequiredN(Osp::Net::Http::HttpSession& httpSession,
                                                Osp::Net::Http::HttpTransaction& httpTransaction,
                                                Osp::Base::String* pCert) override;

    struct SessionStruct;

private:
    NetworkManager() = default;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    [[nodiscard]] bool Submit(const UrlnHost& url, const Osp::Base::ByteBuffer* pBody,
                              Osp::Net::Http::HttpMultipartEntity* pEntity, INetworkListener* pListener, bool post);
    [[nodiscard]] SessionStruct* Find(const Osp::Net::Http::HttpSession& session) const;
    // Removes the record from the list and hands it over.
    [[nodiscard]] std::unique_ptr<SessionStruct> Take(const Osp::Net::Http::HttpSession& session);
    // Hands the outcome to the record's listener once; later outcomes of the request are dropped.
    void DeliverData(SessionStruct& record, Osp::Base::ByteBuffer* pData);
    void DeliverError(SessionStruct& record, unsigned long code);
    void DeliverBody(SessionStruct& record, Osp::Net::Http::HttpTransaction& transaction);

    static NetworkManager* m_instance;
    std::list<std::unique_ptr<SessionStruct>> m_sessions;  // in submission order
};
