/*
 * Runs a real service inside the test and talks to it as a client over HTTPS and as an operator
 * over the plain HTTP admin port. SetUp prepares the application object, the network manager and
 * then the service, in that order, as each step needs the one before. Requests look synchronous to
 * a test: they are started and WaitFor runs the event loop until the reply is finished. Activate
 * joins these parts into a ready device by registering, reading the code from the admin list and
 * activating.
 */
#include "ServiceFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslConfiguration>

namespace {

// Qt allows one application object per process, so an existing one is reused and a new one is
// never deleted. The arguments are static because QCoreApplication keeps referring to them as long
// as it lives.
QCoreApplication* EnsureApplication()
{
    static int argc = 1;
    static char name[] = "ServiceTest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() != nullptr ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return application;
}

} // namespace

bool ServiceFixture::WaitFor(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    // The condition is tested before the deadline, so one that is already true returns at once,
    // and one that comes true in the last round still counts.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // Network replies make progress only while events are processed; a plain sleep would never
        // see them finish.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Twenty random bytes, written as 40 hex digits.
QString ServiceFixture::NewUdid()
{
    QByteArray bytes(20, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    return QString::fromLatin1(bytes.toHex());
}

void ServiceFixture::SetUp()
{
    EnsureApplication();
    ASSERT_TRUE(m_dir.isValid());
    m_network = std::make_unique<QNetworkAccessManager>();
    Restart();
}

void ServiceFixture::TearDown()
{
    // The client side goes first, so its connections are gone before the service stops. Resetting
    // an empty pointer does nothing, so this also holds if SetUp ended early.
    m_network.reset();
    m_service.reset();
}

// Replaces the service by a new one on the same state path. The configuration is built afresh, so
// changes made by an earlier adjust do not carry over.
void ServiceFixture::Restart(const std::function<void(ServiceConfig&)>& adjust)
{
    // The old instance has to be gone before the new one opens the same state.
    m_service.reset();
    ServiceConfig config = ServiceConfig::ForTest(m_dir.filePath(QStringLiteral("state")));
    if (adjust) {
        adjust(config);
    }
    m_service = std::make_unique<ServiceInstance>(config);
    QString error;
    ASSERT_TRUE(m_service->Start(error)) << error.toStdString();
    // Drops connections kept open to the previous instance, so that the next request makes a new
    // one.
    m_network->clearAccessCache();
    m_network->clearConnectionCache();
}

// Reads the file anew at each call and gives an empty array if it cannot be opened.
QByteArray ServiceFixture::CaPem() const
{
    QFile file(m_service->Config().CaOutPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ServiceFixture::DeveloperKey() const
{
    return m_service->Config().developerKey.toLatin1();
}

// Sends a GET if postBody is null and a POST otherwise, even for an empty body. Without an answer
// the status is 0.
ServiceFixture::HttpResult ServiceFixture::Rest(const QString& pathAndQuery, const QByteArray& postBody,
                                                const QByteArray& contentType, int limitMs)
{
    // The path goes in last, so a %2B inside it is not taken for a marker. Strict mode keeps Qt
    // from repairing a malformed address.
    QNetworkRequest request(QUrl(QStringLiteral("https://localhost:%1%2").arg(m_service->RestPort()).arg(pathAndQuery),
                                 QUrl::StrictMode));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Replaces the default list, so only the service's own authority is accepted.
    ssl.setCaCertificates(QSslCertificate::fromData(CaPem(), QSsl::Pem));
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(limitMs);
    QNetworkReply* reply = nullptr;
    if (postBody.isNull()) {
        reply = m_network->get(request);
    } else {
        if (!contentType.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        }
        reply = m_network->post(request, postBody);
    }
    // Waits two seconds longer than the transfer timeout, 7000 ms for a limit of 5000, so the
    // reply can end itself first.
    const bool finished = WaitFor([reply]() { return reply->isFinished(); }, limitMs + 2000);
    HttpResult result;
    if (finished) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.location = reply->rawHeader("Location");
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return result;
}

// The HTTP status is lost here, and a body that is not a JSON object gives an empty one.
QJsonObject ServiceFixture::RestJson(const QString& pathAndQuery, const QByteArray& postBody)
{
    return QJsonDocument::fromJson(Rest(pathAndQuery, postBody).body).object();
}

QJsonObject ServiceFixture::AdminGet(const QString& pathAndQuery)
{
    QNetworkReply* reply =
        m_network->get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_service->AdminPort()).arg(pathAndQuery))));
    EXPECT_TRUE(WaitFor([reply]() { return reply->isFinished(); }));
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return object;
}

QJsonObject ServiceFixture::AdminPost(const QString& path, const QJsonObject& body, int* status)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_service->AdminPort()).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(WaitFor([reply]() { return reply->isFinished(); }));
    if (status != nullptr) {
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return object;
}

// Reports each recorded request as a failure of the test, so its text shows up in the output.
int ServiceFixture::UnexpectedCount()
{
    const QJsonObject unexpected = AdminGet(QStringLiteral("/admin/unexpected"));
    for (const QJsonValue& text : unexpected.value(QStringLiteral("requests")).toArray()) {
        ADD_FAILURE() << "unexpected request: " << text.toString().toStdString();
    }
    // A missing count gives -1, so a failed admin request is not mistaken for zero.
    return unexpected.value(QStringLiteral("count")).toInt(-1);
}

QString ServiceFixture::RegisterQuery(const QString& udid, const QString& idd, const QString& number) const
{
    // All four values go in with one call, so percent signs inside them, as in 600%26x%3D1, are
    // not read as markers. The %20 in the device name counts as marker 20 and stays because the
    // four values fill the four lowest.
    return QStringLiteral("/1/register?format=json&developer_id=%1&phone_number=%2&country_idd_code=%3&cc=ES"
                          "&mcc=214&mnc=1&device_type=Samsung%20Wave%203&system_version=2.0.4"
                          "&tolvo_version=2.1.20&udid=%4")
        .arg(m_service->Config().developerId, number, idd, udid);
}

ServiceFixture::Device ServiceFixture::Activate(const QString& idd, const QString& number)
{
    Device device;
    device.udid = NewUdid();
    device.phone = idd + number;
    const QJsonObject registered = RestJson(RegisterQuery(device.udid, idd, number));
    EXPECT_EQ(registered.value(QStringLiteral("status")).toInt(), 1);
    const QJsonArray sms = AdminGet(QStringLiteral("/admin/sms?phone=") + device.phone)
                               .value(QStringLiteral("sms")).toArray();
    // Takes the latest text, since a number may have been sent several. With none, the check of
    // the code's length below fails.
    const QString text = sms.isEmpty() ? QString() : sms.last().toObject().value(QStringLiteral("text")).toString();
    const QString code = QRegularExpression(QStringLiteral("Your Tolvo code is (\\d{4})")).match(text).captured(1);
    EXPECT_EQ(code.size(), 4) << text.toStdString();
    const QJsonObject activated =
        RestJson(QStringLiteral("/1/activate?format=json&activation_code=%1&udid=%2").arg(code, device.udid));
    EXPECT_EQ(activated.value(QStringLiteral("status")).toInt(), 1);
    // The key is kept as the hex text the service sent, not as decoded bytes.
    device.deviceKey = activated.value(QStringLiteral("device_key")).toString().toLatin1();
    return device;
}

// Starts with an ampersand, so it must follow a query that already has a parameter.
QString ServiceFixture::Auth(const Device& device)
{
    return QStringLiteral("&udid=") + device.udid + QStringLiteral("&access_token=")
           + QString::fromLatin1(device.accessToken);
}
