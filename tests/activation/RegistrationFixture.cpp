/*
 * Builds a phone for each test, takes it down again, and gives the test a server to talk to and a
 * clock to move. Starting either server makes its certificate authority trusted and points every
 * configured host at it, so this has to happen before the client sends anything. Tests then read
 * back what arrived through request names, admin queries and device files. The waiting helpers run
 * the event loop in between, and the advancing ones also step virtual time, so that timers fire
 * under the test's control.
 */
#include "RegistrationFixture.h"

#include "AdminRequests.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Osp.h"
#include "activation/ActivationManager.h"
#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/SoundManager.h"
#include "common/TolvoConfiguration.h"
#include "home/ContactsManager.h"
#include "network/NetworkManager.h"
#include "network/TolvoApi.h"
#include "network/UrlMaker.h"
#include "notification/NotificationHandle.h"
#include "notification/PushMessageHandle.h"
#include "pal/io/File.h"
#include "pal/net/NetTestHooks.h"
#include "pal/system/DeviceModel.h"
#include "pal/test/Clock.h"
#include "pal/test/ui/AppHarness.h"
#include "pal/test/ui/Ui.h"
#include "settings/SettingsStore.h"

using Osp::Base::String;
using tolvo::test::LoopbackHttpsServer;

LoopbackHttpsServer::Reply Json(const std::string& body, int status)
{
    LoopbackHttpsServer::Reply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Other";
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    return reply;
}

namespace {

// The query is cut off first, so a slash inside a parameter value is not mistaken for the last one
// of the path: "/1/register?cc=a/b" gives "register". A target without a slash is returned whole.
std::string NameOf(const std::string& target)
{
    std::string name = target.substr(0, target.find('?'));
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void PointHostsAt(const std::string& base)
{
    // This is a static and would otherwise carry a value over from an earlier test in the same
    // process.
    UrlMaker::m_actualServer = 0;
    // Start-up takes the environment from the configuration: every one points here.
    for (const char* environment : {"0", "1", "2"}) {
        for (const char* kind : {"register_host", "api_host", "file_host"}) {
            pal::system::DeviceModel::GetInstance().SetSetting(
                String(std::string("server.") + environment + "." + kind), String(base));
        }
    }
}

}  // namespace

RegistrationFixture::RegistrationFixture()
{
    pal::test::ui::EnsureWidgetApplication();
    m_device = std::make_unique<pal::test::TestDevice>();
}

// The application ends first, then the client's singletons, then the servers and the device
// folder. SettingsStore goes late because the log asks it for the debug flag on each line, and
// asking after its deletion would create it again. m_dir is a member and outlives this body, so
// the state folder still exists while m_service goes down.
RegistrationFixture::~RegistrationFixture()
{
    pal::test::ui::AppHarness::End();
    NetworkManager::DestroyInstance();
    ActivationManager::DestroyInstance();
    PushMessageHandle::DestroyInstance();
    ContactsManager::DestroyInstance();
    NotificationHandle::DestroyInstace();
    TolvoApi::DestroyInstance();
    TolvoConfiguration::DestroyInstance();
    DataManager::DestroyInstance();
    SoundManager::DestroyInstance();
    SettingsStore::DestroyInstance();
    DebugLog::DestroyInstance();
    pal::test::SetTrustedCaBundle("");
    m_server.reset();
    m_network.reset();
    m_service.reset();
    m_device.reset();
}

void RegistrationFixture::SetSetting(const std::string& key, const std::string& value)
{
    pal::system::DeviceModel::GetInstance().SetSetting(String(key), String(value));
}

void RegistrationFixture::WriteDeviceFile(const char* devicePath, const std::string& content) const
{
    Osp::Io::File file;
    ASSERT_EQ(E_SUCCESS, file.Construct(String(devicePath), "w", true));
    ASSERT_EQ(E_SUCCESS, file.Write(content.data(), static_cast<int>(content.size())));
}

// Reads the host file behind the device path directly, in binary so that line ends stay as
// written. A missing file gives an empty string, not a failure.
std::string RegistrationFixture::ReadDeviceFile(const char* devicePath) const
{
    std::ifstream in(m_device->HostPath(devicePath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void RegistrationFixture::SeedAccountFile(int state, const std::string& udid) const
{
    std::string content = std::to_string(state) + "\n" + udid + "\n";
    for (int line = 3; line <= 13; ++line) {
        content += line == 8 || line == 13 ? "0\n" : line == 9 ? "US\n" : line == 11 ? "1\n" : line == 5 ? OWN_NUMBER + std::string("\n") : "\n";
    }
    WriteDeviceFile("/Home/ApiConfig/api.cfg", content);
}

void RegistrationFixture::UseBook(const char* fixture) const
{
    std::ifstream in(std::string(TOLVO_TEST_DATA_DIR) + "/activation/" + fixture, std::ios::binary);
    ASSERT_TRUE(in.good()) << fixture;
    std::ofstream(m_device->Root() + "/addressbook.vcf", std::ios::binary) << in.rdbuf();
}

void RegistrationFixture::StartScriptedServer()
{
    m_ca = std::make_unique<tolvo::test::TestCertificateAuthority>();
    ASSERT_TRUE(m_ca->IsValid()) << m_ca->Error();
    m_server = std::make_unique<LoopbackHttpsServer>(
        m_ca->IssueServerCertificate("localhost"), [this](const LoopbackHttpsServer::Request& request) {
            // Looked up when the request arrives, so a test may fill or change m_replies after the
            // server has started.
            auto it = m_replies.find(NameOf(request.target));
            if (it != m_replies.end()) return it->second;
            LoopbackHttpsServer::Reply missing;
            missing.status = 404;
            missing.reason = "Not Found";
            return missing;
        });
    ASSERT_TRUE(m_server->Listen());
    pal::test::SetTrustedCaBundle(m_ca->CaCertificatePath());
    PointHostsAt(m_server->BaseUrl());
}

std::vector<std::string> RegistrationFixture::ServedNames() const
{
    std::vector<std::string> names;
    for (const auto& request : m_server->Requests()) names.push_back(NameOf(request.target));
    return names;
}

std::vector<std::string> RegistrationFixture::ServedTargets() const
{
    std::vector<std::string> targets;
    for (const auto& request : m_server->Requests()) targets.push_back(request.target);
    return targets;
}

void RegistrationFixture::StartService()
{
    ASSERT_TRUE(m_dir.isValid());
    m_service = std::make_unique<ServiceInstance>(ServiceConfig::ForTest(m_dir.filePath(QStringLiteral("state"))));
    QString error;
    ASSERT_TRUE(m_service->Start(error)) << error.toStdString();
    m_network = std::make_unique<QNetworkAccessManager>();
    const ServiceConfig& config = m_service->Config();
    pal::test::SetTrustedCaBundle(config.CaOutPath().toStdString());
    // The ports are asked for after Start has succeeded, and the client's settings are built from
    // them.
    PointHostsAt("https://localhost:" + std::to_string(m_service->RestPort()));
    for (const char* environment : {"0", "1", "2"}) {
        SetSetting(std::string("server.") + environment + ".stream_host",
                   "localhost:" + std::to_string(m_service->StreamPort()));
    }
    SetSetting("developer.key", config.developerKey.toStdString());
    SetSetting("developer.id", config.developerId.toStdString());
    SetSetting("CarrierAddress", "http://127.0.0.1:" + std::to_string(m_service->AdminPort()));
    SetSetting("PhoneNumber", OWN_PHONE);
}

QJsonObject RegistrationFixture::AdminGet(const QString& pathAndQuery)
{
    return servicetest::AdminGet(*m_network, m_service->AdminPort(), pathAndQuery, WAIT_MS);
}

QJsonObject RegistrationFixture::AdminPost(const QString& path, const QJsonObject& body)
{
    return servicetest::AdminPost(*m_network, m_service->AdminPort(), path, body, WAIT_MS);
}

int RegistrationFixture::UnexpectedCount()
{
    // A failed query or a missing count gives -1, so it cannot pass for the 0 that tests expect.
    return AdminGet(QStringLiteral("/admin/unexpected")).value(QStringLiteral("count")).toInt(-1);
}

bool RegistrationFixture::WaitFor(const std::function<bool()>& condition, int limitMs)
{
    return pal::test::RunUntil(condition, limitMs);
}

// The last step is shortened to land exactly on ms: 2500 in steps of 1000 moves 1000, 1000 and
// 500. stepMs must be positive, or the loop does not end.
void RegistrationFixture::Advance(long long ms, long long stepMs)
{
    for (long long done = 0; done < ms; done += stepMs) {
        pal::test::AdvanceClock(std::min(stepMs, ms - done));
        (void)pal::test::RunUntilIdle(WAIT_MS);
    }
}

bool RegistrationFixture::AdvanceUntil(const std::function<bool()>& condition, long long maxMs, long long stepMs)
{
    (void)pal::test::RunUntilIdle(WAIT_MS);
    // The condition is tested before the limit, so one that comes true on the last step still
    // counts. Steps are not shortened: with maxMs 1200 and stepMs 500 the clock moves 1500 before
    // this gives up.
    for (long long done = 0; !condition(); done += stepMs) {
        if (done >= maxMs) return false;
        pal::test::AdvanceClock(stepMs);
        (void)pal::test::RunUntilIdle(WAIT_MS);
    }
    return true;
}
