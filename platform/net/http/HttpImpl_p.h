#pragma once
// The state behind HttpSession and HttpTransaction. Private to the layer.
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <vector>

#include "pal/net/http/HttpSession.h"
#include "pal/net/http/HttpTransaction.h"
#include "pal/runtime/EventLoop.h"

namespace pal::net::http {

struct HttpSession::Impl {
    HttpSession* owner = nullptr;
    bool constructed = false;
    QUrl host;
    HttpHeader commonHeader;
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    std::unique_ptr<QNetworkAccessManager> manager;  // made on the first Submit
    std::vector<std::weak_ptr<HttpTransaction::Impl>> transactions;

    QNetworkAccessManager& Manager();
    void CancelAll();
};

struct HttpTransaction::Impl : std::enable_shared_from_this<HttpTransaction::Impl> {
    enum class State { Open, InFlight, Delivering, Done };

    HttpTransaction* owner = nullptr;
    std::weak_ptr<HttpSession::Impl> session;
    IHttpTransactionEventListener* listener = nullptr;
    const pal::base::Object* userObject = nullptr;
    HttpRequest request;
    std::unique_ptr<HttpResponse> response;

    State state = State::Open;
    bool cancelled = false;
    QPointer<QNetworkReply> reply;
    bool certificateFailed = false;
    bool connected = false;  // the request went out: the inactivity limit applies from then on
    pal::runtime::EventLoop::TimerId timer = 0;
    pal::runtime::EventLoop::OperationToken operation = 0;

    ~Impl() { Cancel(); }

    [[nodiscard]] result Start();
    // Stops everything silently; nothing more is delivered.
    void Cancel();
    void ArmTimer();
    void OnFinished();
    void OnTimeout();
    void DeliverResponse(int headerLength);
    void DeliverAbort(result r);
    [[nodiscard]] bool CanDeliver() const;
    void ReleaseReply();
    void EndOperation();
};

}  // namespace pal::net::http
