#include "pal/net/Dns.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>

#include <map>
#include <memory>
#include <new>
#include <set>

#include "pal/net/Ip4Address.h"
#include "pal/net/IpHostEntry.h"
#include "pal/runtime/EventLoop.h"

namespace pal::net {

using pal::base::String;
using pal::runtime::EventLoop;

struct Dns::Impl : std::enable_shared_from_this<Dns::Impl> {
    struct Query {
        int qtLookupId = -1;  // -1 for an address given as text
        EventLoop::TimerId timer = 0;
        EventLoop::OperationToken operation = 0;
    };

    IDnsEventListener* listener = nullptr;
    std::map<int, Query> queries;      // by our own query id
    int nextQueryId = 1;

    ~Impl() { CancelAll(); }

    void CancelAll()
    {
        EventLoop& loop = EventLoop::GetInstance();
        // Qt's lookups run to their end (aborting one, or deleting its context, leaks its
        // callback); their answers then find no query and are dropped.
        for (auto& [id, q] : queries) {
            loop.CancelTimer(q.timer);
            if (q.operation != 0) loop.EndOperation(q.operation);
        }
        queries.clear();
    }

    // Ends the query and hands its outcome to the listener from the loop; a query cancelled or
    // already answered (time-out and answer racing) delivers nothing.
    void Finish(int queryId, std::unique_ptr<IpHostEntry> entry, result r)
    {
        auto it = queries.find(queryId);
        if (it == queries.end()) return;
        EventLoop& loop = EventLoop::GetInstance();
        loop.CancelTimer(it->second.timer);
        const EventLoop::OperationToken operation = it->second.operation;
        queries.erase(it);

        auto holder = std::make_shared<std::unique_ptr<IpHostEntry>>(std::move(entry));
        std::weak_ptr<Impl> weak = weak_from_this();
        loop.Post([weak, holder, r, operation] {
            if (operation != 0) EventLoop::GetInstance().EndOperation(operation);
            std::shared_ptr<Impl> self = weak.lock();
            if (!self || self->listener == nullptr) return;
            self->listener->OnDnsResolutionCompletedN(holder->release(), r);
        });
    }
};

namespace {

// Receives every resolver answer; lives as long as the process, like the event loop.
QObject& ResolverContext()
{
    static QObject* context = new QObject();
    return *context;
}

// The IPv4 addresses of an answer, each once, in the resolver's order.
std::unique_ptr<IpHostEntry> MakeEntry(const String& hostName, const QHostInfo& info)
{
    auto entry = std::make_unique<IpHostEntry>();
    entry->SetHostName(hostName);
    std::set<quint32> seen;
    for (const QHostAddress& address : info.addresses()) {
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (!isV4 || !seen.insert(v4).second) continue;
        auto* ip = new (std::nothrow) Ip4Address(static_cast<std::uint32_t>(v4));
        if (ip == nullptr) return nullptr;
        ip->SetHostName(hostName);
        if (IsFailed(entry->AddAddress(ip))) {
            delete ip;
            return nullptr;
        }
    }
    return entry;
}

result MapLookupError(QHostInfo::HostInfoError error)
{
    return error == QHostInfo::HostNotFound || error == QHostInfo::NoError ? E_HOST_NOT_FOUND : E_NETWORK_UNAVAILABLE;
}

}  // namespace

Dns::Dns() = default;

Dns::~Dns()
{
    if (m_impl) {
        m_impl->listener = nullptr;
        m_impl->CancelAll();
    }
}

result Dns::Construct(IDnsEventListener& listener)
{
    if (!m_impl) m_impl = std::make_shared<Impl>();
    m_impl->listener = &listener;
    return E_SUCCESS;
}

result Dns::GetHostByName(const String& hostName)
{
    if (!m_impl || m_impl->listener == nullptr) return E_INVALID_STATE;
    if (hostName.IsEmpty()) return E_INVALID_ARG;
    try {
        EventLoop& loop = EventLoop::GetInstance();
        const int queryId = m_impl->nextQueryId++;
        Impl::Query& query = m_impl->queries[queryId];
        std::weak_ptr<Impl> weak = m_impl;
        query.timer = loop.AddTimer(
            RESOLVE_TIMEOUT_MS,
            [weak, queryId] {
                if (std::shared_ptr<Impl> self = weak.lock()) self->Finish(queryId, nullptr, E_TIMEOUT);
            },
            "Dns");

        // An address written as text needs no resolver, but still answers from the loop.
        const Ip4Address literal(hostName);
        if (literal.IsValid()) {
            query.operation = loop.BeginOperation("Dns.GetHostByName");
            auto entry = std::make_unique<IpHostEntry>();
            entry->SetHostName(hostName);
            auto* ip = new Ip4Address(literal);
            ip->SetHostName(hostName);
            if (IsFailed(entry->AddAddress(ip))) delete ip;
            m_impl->Finish(queryId, std::move(entry), E_SUCCESS);
            return E_SUCCESS;
        }

        // The resolver's own operation keeps the test harness waiting until Qt has answered, also
        // for a query that was cancelled meanwhile.
        const String name(hostName);
        const EventLoop::OperationToken lookup = loop.BeginOperation("Dns.GetHostByName");
        query.qtLookupId = QHostInfo::lookupHost(
            QString::fromStdU16String(hostName.ToU16()), &ResolverContext(),
            [weak, queryId, name, lookup](const QHostInfo& info) {
                EventLoop::GetInstance().EndOperation(lookup);
                std::shared_ptr<Impl> self = weak.lock();
                if (!self) return;
                std::unique_ptr<IpHostEntry> entry;
                result r = E_SUCCESS;
                if (info.error() == QHostInfo::NoError) entry = MakeEntry(name, info);
                if (!entry || entry->GetAddressList()->GetCount() == 0) {
                    r = info.error() == QHostInfo::NoError && !entry ? E_OUT_OF_MEMORY : MapLookupError(info.error());
                    entry.reset();
                }
                self->Finish(queryId, std::move(entry), r);
            });
        return E_SUCCESS;
    } catch (const std::bad_alloc&) {
        return E_OUT_OF_MEMORY;
    }
}

}  // namespace pal::net
