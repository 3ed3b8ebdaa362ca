#pragma once
// Events of an HTTP transaction, delivered from the event loop, never inside Submit. A submitted
// transaction ends in exactly one of two ways:
// - a response: OnTransactionHeaderCompleted, then one OnTransactionReadyToRead with the whole
//   body available (also for an empty body), then OnTransactionCompleted. Every status comes this
//   way, redirects included (they are never followed: a 302 and its Location reach the listener).
// - OnTransactionAborted(r), with GetResponse() null: E_TIMEOUT when connecting took longer than
//   CONNECT_TIMEOUT_MS or nothing moved for INACTIVITY_TIMEOUT_MS (application clock);
//   E_CONNECTION_FAILED when the host could not be resolved or reached or the connection broke;
//   E_CERT_VERIFY_FAILED when the server certificate did not verify (chain to a trusted CA and
//   host name); E_FAILURE otherwise.
// Certificates are verified by the layer; OnTransactionCertVerificationRequiredN and
// OnTransactionReadyToWrite are never called. The transaction and its session may be deleted or
// closed from inside any callback; nothing more is delivered for it then.
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::net::http {

class HttpSession;
class HttpTransaction;

class IHttpTransactionEventListener {
public:
    virtual ~IHttpTransactionEventListener() = default;
    virtual void OnTransactionReadyToRead(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                          int availableBodyLen) = 0;
    virtual void OnTransactionAborted(HttpSession& httpSession, HttpTransaction& httpTransaction, result r) = 0;
    virtual void OnTransactionReadyToWrite(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                           int recommendedChunkSize) = 0;
    virtual void OnTransactionHeaderCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                              int headerLen, bool authRequired) = 0;
    virtual void OnTransactionCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction) = 0;
    // Owns pCert when called (never, see above).
    virtual void OnTransactionCertVerificationRequiredN(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                                        pal::base::String* pCert) = 0;
};

}  // namespace pal::net::http
