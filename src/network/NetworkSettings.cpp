/*
 * Answers each lookup in two layers: a device setting wins, and the defaults file fills in when
 * there is none. The file is parsed into one map on the first lookup and kept for the life of the
 * process, so later edits to it have no effect until a restart. The environment-based getters
 * build a "server.N.name" key, read it through GetValue and then reshape the text into a base URL,
 * a host name or a port. Nothing derived is cached, so a changed device setting counts from the
 * next call.
 */
#include "network/NetworkSettings.h"

#include <map>
#include <string>

#include "pal/io/File.h"
#include "pal/system/DeviceModel.h"

using Osp::Base::String;

namespace {

// Indexed by HostKind, so the order must follow that enum: register, API, file.
constexpr const char* HOST_KEYS[] = {"register_host", "api_host", "file_host"};
constexpr int ENVIRONMENT_COUNT = 3;

std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The defaults file, read once.
const std::map<std::string, std::string>& Defaults()
{
    static const std::map<std::string, std::string> values = [] {
        std::map<std::string, std::string> read;
        pal::io::File file;
        // A file that cannot be opened leaves the map empty, and it is not tried again; each
        // fallback is then "".
        if (file.Construct(String(NetworkSettings::DEFAULTS_FILE), "r") != E_SUCCESS) return read;
        String line;
        while (file.Read(line) == E_SUCCESS) {
            const std::string text = TrimBlanks(line.ToStdString());
            // Only a leading '#' makes a comment; one after a value stays part of the value.
            if (text.empty() || text[0] == '#') continue;
            const auto equals = text.find('=');
            if (equals == std::string::npos) continue;
            // The first '=' splits the line, so "a = b=c" stores "b=c" under "a". A repeated key
            // keeps its last value.
            read[TrimBlanks(text.substr(0, equals))] = TrimBlanks(text.substr(equals + 1));
        }
        return read;
    }();
    return values;
}

// Out-of-range numbers on either side select the last environment: -1 and 3 both give 2.
int ClampEnvironment(int environment)
{
    return (environment < 0 || environment >= ENVIRONMENT_COUNT) ? ENVIRONMENT_COUNT - 1 : environment;
}

String EnvironmentKey(int environment, const char* name)
{
    return String("server." + std::to_string(ClampEnvironment(environment)) + "." + name);
}

// "host[:port]" of a value that may start with a scheme and end with a path.
std::string Authority(const std::string& value)
{
    std::string rest = value;
    const auto scheme = rest.find("://");
    if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
    const auto slash = rest.find('/');
    if (slash != std::string::npos) rest = rest.substr(0, slash);
    return rest;
}

void SplitHostPort(const std::string& authority, std::string& host, unsigned short& port)
{
    host = authority;
    port = NetworkSettings::DEFAULT_STREAM_PORT;
    const auto colon = authority.rfind(':');
    if (colon == std::string::npos) return;
    const std::string digits = authority.substr(colon + 1);
    // At most five digits reach stoi, so it cannot overflow. "host:8443" gives "host" and 8443,
    // while "host" alone keeps port 443.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return;
    const int value = std::stoi(digits);
    if (value <= 0 || value > 65535) return;
    host = authority.substr(0, colon);
    port = static_cast<unsigned short>(value);
}

}  // namespace

String NetworkSettings::GetValue(const String& key)
{
    const auto& defaults = Defaults();
    const auto found = defaults.find(key.ToStdString());
    const String fallback = found == defaults.end() ? String() : String(found->second);
    String value = pal::system::DeviceModel::GetInstance().GetSetting(key, fallback);
    value.Trim();
    return value;
}

String NetworkSettings::GetHostBase(HostKind kind, int environment)
{
    // An unknown kind falls back to the API host, which also keeps the index inside HOST_KEYS.
    const int index = (kind < HOST_REGISTER || kind > HOST_FILE) ? HOST_API : kind;
    std::string value = GetValue(EnvironmentKey(environment, HOST_KEYS[index])).ToStdString();
    if (value.find("://") == std::string::npos) value = "https://" + value;
    while (!value.empty() && value.back() == '/') value.pop_back();
    return String(value);
}

String NetworkSettings::GetStreamHostName(int environment)
{
    std::string host;
    unsigned short port = DEFAULT_STREAM_PORT;
    SplitHostPort(Authority(GetValue(EnvironmentKey(environment, "stream_host")).ToStdString()), host, port);
    return String(host);
}

unsigned short NetworkSettings::GetStreamPort(int environment)
{
    std::string host;
    unsigned short port = DEFAULT_STREAM_PORT;
    SplitHostPort(Authority(GetValue(EnvironmentKey(environment, "stream_host")).ToStdString()), host, port);
    return port;
}

String NetworkSettings::GetStreamBaseHost(int environment)
{
    const String value = GetValue(EnvironmentKey(environment, "stream_base_host"));
    if (!value.IsEmpty()) return value;
    return String(Authority(GetHostBase(HOST_API, environment).ToStdString()));
}

String NetworkSettings::GetDeveloperId() { return GetValue(String("developer.id")); }

String NetworkSettings::GetDeveloperKey() { return GetValue(String("developer.key")); }
