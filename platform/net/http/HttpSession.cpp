/*
 * Sets up an HTTP session and opens, cancels and counts its transactions. Construct has to succeed
 * before OpenTransactionN gives out anything; the Qt network manager is made later, when Manager
 * is first called. The session holds its transactions weakly and they hold the session weakly, so
 * neither keeps the other alive. The owner field of the shared state tells whether the session
 * object itself still exists.
 */
#include "pal/net/http/HttpSession.h"

#include <new>

#include "../NetFaults_p.h"
#include "HttpImpl_p.h"
#include "pal/runtime/FaultSwitch.h"

namespace pal::net::http {

using pal::base::String;

QNetworkAccessManager& HttpSession::Impl::Manager()
{
    // The proxy is read only here, so a value stored after the first call would not reach the
    // manager.
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
        manager->setProxy(proxy);
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setStrictTransportSecurityEnabled(false);
    }
    return *manager;
}

void HttpSession::Impl::CancelAll()
{
    std::vector<std::weak_ptr<HttpTransaction::Impl>> all;
    // The list is emptied before the first Cancel, so nothing done in the loop can disturb the
    // iteration.
    all.swap(transactions);
    for (auto& weak : all) {
        if (std::shared_ptr<HttpTransaction::Impl> t = weak.lock()) t->Cancel();
    }
}

HttpSession::HttpSession() : m_impl(std::make_shared<Impl>())
{
    m_impl->owner = this;
}

HttpSession::~HttpSession()
{
    // With owner null, Start and CanDeliver refuse to go on. The replies are then deleted by
    // Cancel before the manager that created them goes.
    m_impl->owner = nullptr;
    m_impl->CancelAll();
    m_impl->manager.reset();
}

result HttpSession::Construct(NetHttpSessionMode sessionMode, const String* pProxyAddress, const String& hostAddress,
                              const HttpHeader* pCommonHeader, NetHttpCookieFlag flag)
{
    (void)flag;
    if (m_impl->constructed) return E_INVALID_STATE;
    const result fault = pal::runtime::FaultSwitch::Consume(pal::net::detail::FAULT_HTTP_SESSION_CONSTRUCT);
    if (IsFailed(fault)) return fault;
    if (sessionMode != NET_HTTP_SESSION_MODE_NORMAL && sessionMode != NET_HTTP_SESSION_MODE_PIPELINING) {
        return E_INVALID_ARG;
    }
    try {
        const QUrl host = QUrl(QString::fromStdU16String(hostAddress.ToU16()), QUrl::StrictMode);
        const QString scheme = host.scheme().toLower();
        if (!host.isValid() || (scheme != "http" && scheme != "https") || host.host().isEmpty()) return E_INVALID_ARG;
        if (pProxyAddress != nullptr && !pProxyAddress->IsEmpty()) {
            const QUrl proxy = QUrl(QString("http://") + QString::fromStdU16String(pProxyAddress->ToU16()));
            // QUrl gives -1 for a missing port, so a proxy address has to name its port.
            if (!proxy.isValid() || proxy.host().isEmpty() || proxy.port() <= 0) return E_INVALID_ARG;
            m_impl->proxy = QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), static_cast<quint16>(proxy.port()));
        }
        m_impl->host = host;
        if (pCommonHeader != nullptr) m_impl->commonHeader = *pCommonHeader;
        m_impl->constructed = true;
        return E_SUCCESS;
    } catch (...) {
        return E_OUT_OF_MEMORY;
    }
}

HttpTransaction* HttpSession::OpenTransactionN()
{
    if (!m_impl->constructed) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    try {
        auto impl = std::make_shared<HttpTransaction::Impl>();
        impl->session = m_impl;
        auto* transaction = new HttpTransaction(impl);
        impl->owner = transaction;
        // Entries of deleted transactions are dropped here, which keeps the list from growing with
        // each request.
        std::erase_if(m_impl->transactions, [](const auto& weak) { return weak.expired(); });
        m_impl->transactions.push_back(impl);
        SetLastResult(E_SUCCESS);
        return transaction;
    } catch (...) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
}

result HttpSession::CloseTransaction(HttpTransaction& httpTransaction)
{
    for (auto& weak : m_impl->transactions) {
        std::shared_ptr<HttpTransaction::Impl> t = weak.lock();
        // A cancelled transaction keeps its owner and its entry, so closing it a second time
        // succeeds again.
        if (t && t->owner == &httpTransaction) {
            t->Cancel();
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result HttpSession::CloseAllTransactions()
{
    for (auto& weak : m_impl->transactions) {
        if (std::shared_ptr<HttpTransaction::Impl> t = weak.lock()) t->Cancel();
    }
    return E_SUCCESS;
}

int HttpSession::GetActiveTransactionCount() const
{
    int count = 0;
    for (const auto& weak : m_impl->transactions) {
        std::shared_ptr<HttpTransaction::Impl> t = weak.lock();
        // DeliverResponse and DeliverAbort set Done before their last callback, so a transaction
        // no longer counts as active inside it.
        if (t && (t->state == HttpTransaction::Impl::State::InFlight || t->state == HttpTransaction::Impl::State::Delivering) &&
            !t->cancelled) {
            ++count;
        }
    }
    return count;
}

}  // namespace pal::net::http
