/*
 * Starts the service, learns its ports from its log and talks to it in two ways: REST over TLS, as
 * a client would, and a plain HTTP admin interface to steer and inspect it. Requests pass through
 * Exchange, which turns Qt's asynchronous reply into a blocking call and gives an empty object
 * when no usable answer came, so failures reach callers as missing values. The request counts come
 * from the log instead. Start has to succeed before any request, since it sets the ports.
 */
#include "ServiceProcess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int READY_LIMIT_MS = 60000;  // start-up under the sanitizers
constexpr int ANSWER_LIMIT_MS = 20000;
constexpr const char* READY_LINE = "tolvo-service ready ";
// How the service logs each REST request it answers: "REST <method> <path>?<query> -> <status>".
constexpr const char* REQUEST_LINE = "REST ";

// Qt's network classes need an application object; the tests have none of their own.
void EnsureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static like the application itself.
        static int argc = 1;
        static char name[] = "tolvo_e2e_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

int PortFrom(const std::string& line, const std::string& key)
{
    // The leading space keeps a key from matching the end of a longer word. For " rest=8443" the
    // skip is 4 + 2 characters, past the space, the key and the equals sign. 0 stands for a
    // missing port.
    const std::size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size() + 2);
}

}  // namespace

std::string NewTemporaryFolder()
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tolvo-e2e-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

std::string RandomUdid()
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string udid;
    for (int i = 0; i < 40; ++i) {
        // bounded(16) gives 0 to 15, so the terminating zero of DIGITS is never picked.
        udid += DIGITS[QRandomGenerator::global()->bounded(16)];
    }
    return udid;
}

ServiceProcess::ServiceProcess()
{
    // Has to come before the network manager, which is why that is created here in the body.
    EnsureApplication();
    m_network = std::make_unique<QNetworkAccessManager>();
}

ServiceProcess::~ServiceProcess()
{
    // The service must be gone before its folder is removed, or it could go on writing there.
    Stop();
    m_network.reset();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool ServiceProcess::Start(std::string& error)
{
    m_folder = NewTemporaryFolder();
    if (m_folder.empty()) {
        error = "no temporary folder";
        return false;
    }
    m_caPath = m_folder + "/ca.pem";
    // Port 0 lets the system pick a free port, so runs side by side don't collide; the real
    // numbers are read from the ready line.
    const std::vector<std::string> arguments = {
        TOLVO_SERVICE_PATH, "--state", m_folder + "/state", "--ca-out", m_caPath, "--rest-port", "0",
        "--stream-port", "0", "--admin-port", "0", "--developer-key", DEVELOPER_KEY, "--developer-id", DEVELOPER_ID,
        "--ping-interval-ms", "0"};
    if (!m_process.Start(arguments, m_folder + "/service.log")) {
        error = "the service could not be started";
        return false;
    }
    std::string ready;
    const bool started = WaitUntil(
        [&] {
            const std::string output = m_process.Output();
            const std::size_t at = output.find(READY_LINE);
            // The log may be read in the middle of a write. Waiting for the line's end avoids
            // taking "admin=51" for a port when "admin=51234" is being written.
            if (at == std::string::npos || output.find('\n', at) == std::string::npos) {
                // A service that has ended stops the wait early. ready then stays empty, the three
                // ports become 0 and the check below reports the failure.
                return !m_process.IsRunning();
            }
            ready = output.substr(at, output.find('\n', at) - at);
            return true;
        },
        READY_LIMIT_MS);
    m_restPort = PortFrom(ready, "rest");
    m_streamPort = PortFrom(ready, "stream");
    m_adminPort = PortFrom(ready, "admin");
    if (!started || m_restPort == 0 || m_streamPort == 0 || m_adminPort == 0) {
        error = "the service did not get ready: " + m_process.Output();
        return false;
    }
    return true;
}

void ServiceProcess::Stop()
{
    m_process.Kill();
}

QJsonObject ServiceProcess::Exchange(const QString& url, const QByteArray* postBody, bool trustServiceCa)
{
    QNetworkRequest request{QUrl(url)};
    if (trustServiceCa) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // This replaces the default CA list, so only the service's own CA is accepted.
        ssl.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(m_caPath)));
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = nullptr;
    if (postBody != nullptr) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        reply = m_network->post(request, *postBody);
    } else {
        reply = m_network->get(request);
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(ANSWER_LIMIT_MS);
    // A reply that is already finished would not signal again, and the loop would then run until
    // the timer fires.
    if (!reply->isFinished()) {
        loop.exec();
    }
    QJsonObject answer;
    if (reply->isFinished()) {
        // The HTTP status is not looked at: an error answer with a JSON object comes back like any
        // other, while a body that isn't one gives an empty object.
        answer = QJsonDocument::fromJson(reply->readAll()).object();
    } else {
        reply->abort();
    }
    // The reply is deleted when an event loop next runs, at the latest with the manager that owns
    // it.
    reply->deleteLater();
    return answer;
}

QJsonObject ServiceProcess::AdminGet(const QString& pathAndQuery)
{
    return Exchange(QStringLiteral("http://127.0.0.1:%1%2").arg(m_adminPort).arg(pathAndQuery), nullptr, false);
}

QJsonObject ServiceProcess::AdminPost(const QString& path, const QJsonObject& body)
{
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return Exchange(QStringLiteral("http://127.0.0.1:%1%2").arg(m_adminPort).arg(path), &bytes, false);
}

QJsonObject ServiceProcess::RestGet(const QString& pathAndQuery)
{
    // The path is filled in last, so that percent escapes in it, such as %20, are not taken for
    // place markers.
    return Exchange(QStringLiteral("https://localhost:%1%2").arg(m_restPort).arg(pathAndQuery), nullptr, true);
}

std::string ServiceProcess::ActivateDevice(const std::string& nationalNumber, const std::string& iddCode,
                                           const std::string& udid, std::string& error)
{
    const QString number = QString::fromStdString(nationalNumber);
    const QString idd = QString::fromStdString(iddCode);
    const QString device = QString::fromStdString(udid);
    // The four values fill %1 to %4 in one call. The %20 escapes look like markers too and stay as
    // they are only because no value is left for them; a fifth value without a %5 would land
    // there.
    const QJsonObject registered = RestGet(
        QStringLiteral("/1/register?format=json&developer_id=%1&phone_number=%2&country_idd_code=%3&cc=ES&mcc=214"
                       "&mnc=1&device_type=Samsung%20Wave%203&system_version=2.0.4&tolvo_version=2.1.20&udid=%4")
            .arg(QString::fromLatin1(DEVELOPER_ID), number, idd, device));
    if (registered.value(QStringLiteral("status")).toInt() != 1) {
        error = "register refused: " + QJsonDocument(registered).toJson().toStdString();
        return "";
    }
    const QString canonical = registered.value(QStringLiteral("phone_number")).toString();
    // The admin interface shows the text message the service would send to a phone. It is looked
    // up by the number the service returned, not by the national one passed in.
    const QJsonArray sms = AdminGet(QStringLiteral("/admin/sms?phone=") + canonical).value(QStringLiteral("sms")).toArray();
    // The newest message counts, and the first four digits in a row are the code. With no messages
    // the match runs on an empty string and code stays empty.
    const QString code = QRegularExpression(QStringLiteral("(\\d{4})"))
                             .match(sms.isEmpty() ? QString() : sms.last().toObject().value(QStringLiteral("text")).toString())
                             .captured(1);
    if (code.isEmpty()) {
        error = "no activation code was sent to " + canonical.toStdString();
        return "";
    }
    const QJsonObject activated =
        RestGet(QStringLiteral("/1/activate?format=json&activation_code=%1&udid=%2").arg(code, device));
    const std::string key = activated.value(QStringLiteral("device_key")).toString().toStdString();
    if (activated.value(QStringLiteral("status")).toInt() != 1 || key.empty()) {
        error = "activation refused";
    }
    return key;
}

bool ServiceProcess::AddSimulatedAccount(const std::string& phone)
{
    const QJsonObject answer = AdminPost(QStringLiteral("/admin/accounts"),
                                         QJsonObject{{"phone", QString::fromStdString(phone)}, {"auto_deliver", true}});
    // An empty answer means the exchange itself failed, so the absence of an error field is not
    // enough.
    return !answer.contains(QStringLiteral("error")) && !answer.isEmpty();
}

std::string ServiceProcess::SendTextAs(const std::string& from, const std::string& to, const std::string& text, int seq)
{
    const QJsonObject answer = AdminPost(QStringLiteral("/admin/send_text"),
                                         QJsonObject{{"from", QString::fromStdString(from)},
                                                     {"to", QString::fromStdString(to)},
                                                     {"text", QString::fromStdString(text)},
                                                     {"seq", seq}});
    // A refused or unanswered request has no token and gives "", which callers have to check.
    return answer.value(QStringLiteral("message_token")).toString().toStdString();
}

QJsonArray ServiceProcess::MessagesTo(const std::string& phone)
{
    return AdminGet(QStringLiteral("/admin/messages?to=") + QString::fromStdString(phone))
        .value(QStringLiteral("messages"))
        .toArray();
}

QJsonArray ServiceProcess::MessagesFrom(const std::string& phone)
{
    return AdminGet(QStringLiteral("/admin/messages?from=") + QString::fromStdString(phone))
        .value(QStringLiteral("messages"))
        .toArray();
}

bool ServiceProcess::IsOnline(const std::string& phone)
{
    const QJsonArray accounts = AdminGet(QStringLiteral("/admin/accounts?phone=") + QString::fromStdString(phone))
                                    .value(QStringLiteral("accounts"))
                                    .toArray();
    // No answer and an unknown phone both count as offline.
    return !accounts.isEmpty() && accounts.first().toObject().value(QStringLiteral("online")).toBool();
}

QJsonArray ServiceProcess::UnexpectedRequests()
{
    return AdminGet(QStringLiteral("/admin/unexpected")).value(QStringLiteral("requests")).toArray();
}

// Goes through the whole log on each call, so counts cover everything since the service started.
// To see new requests, a caller compares with a count taken earlier.
int ServiceProcess::CountRequestLines(const std::function<bool(const std::string&)>& matches) const
{
    const std::string output = m_process.Output();
    int count = 0;
    std::size_t lineStart = 0;
    while (lineStart < output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        // A last line without its newline is counted as well, even if its status has not been
        // written yet.
        if (lineEnd == std::string::npos) {
            lineEnd = output.size();
        }
        const std::string line = output.substr(lineStart, lineEnd - lineStart);
        // rfind with position 0 matches only at the start of the line, so the word elsewhere in a
        // line doesn't count.
        if (line.rfind(REQUEST_LINE, 0) == 0 && matches(line)) {
            ++count;
        }
        lineStart = lineEnd + 1;
    }
    return count;
}

int ServiceProcess::ReceivedAckCount(const std::string& token, bool answeredOnly) const
{
    const std::string key = "message_token=" + token;
    return CountRequestLines([&](const std::string& line) {
        const std::size_t at = line.find(key);
        // If the key is missing this sum wraps around, which is harmless for an unsigned type: the
        // test of at comes before any use of after.
        const std::size_t after = at + key.size();
        return line.find("/1/message_received_ack?") != std::string::npos && at != std::string::npos &&
               (after >= line.size() || !std::isdigit(static_cast<unsigned char>(line[after]))) &&
               (!answeredOnly || line.find("-> 200") != std::string::npos);
    });
}

int ServiceProcess::RequestCount(const std::string& text) const
{
    // Matches anywhere in the line, query included. Ending the text with "?" keeps a path from
    // matching a longer one that starts the same way.
    return CountRequestLines([&](const std::string& line) { return line.find(text) != std::string::npos; });
}
