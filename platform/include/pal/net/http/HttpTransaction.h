#pragma once
// One request and its response on a session (events: IHttpTransactionEventListener). Made by
// HttpSession::OpenTransactionN; the caller owns it and deletes it, also after its session is
// gone. Deleting or closing a transaction in flight cancels it silently.
//
// While a submitted transaction is in flight it counts as an operation of the event loop, so the
// test harness's RunUntilIdle waits for it; a stalled one keeps RunUntilIdle waiting up to its
// real-time limit and ends only when the application clock passes its time-out.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/net/http/HttpRequest.h"
#include "pal/net/http/HttpResponse.h"
#include "pal/net/http/IHttpTransactionEventListener.h"

namespace pal::net::http {

class HttpSession;

class HttpTransaction : public pal::base::Object {
public:
    static constexpr long long CONNECT_TIMEOUT_MS = 15000;
    static constexpr long long INACTIVITY_TIMEOUT_MS = 60000;

    HttpTransaction(const HttpTransaction&) = delete;
    HttpTransaction& operator=(const HttpTransaction&) = delete;
    ~HttpTransaction() override;

    // One listener; a second registration replaces the first. Not owned.
    result AddHttpTransactionListener(IHttpTransactionEventListener& listener);
    result RemoveHttpTransactionListener(IHttpTransactionEventListener& listener);

    HttpRequest* GetRequest();
    // Null until the header has been received, and after an abort.
    HttpResponse* GetResponse();

    // Starts the transaction. A failure is reported here only (no event follows): E_INVALID_STATE
    // when already submitted, closed or its session is gone; E_INVALID_ARG when the request has no
    // URI; the layer's code when the request cannot be started.
    result Submit();

    // A value the caller attaches (not owned).
    result SetUserObject(const pal::base::Object* userObject);
    const pal::base::Object* GetUserObject() const;

    struct Impl;

private:
    friend class HttpSession;
    explicit HttpTransaction(std::shared_ptr<Impl> impl);

    std::shared_ptr<Impl> m_impl;
};

}  // namespace pal::net::http
