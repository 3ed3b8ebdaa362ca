/*
 * Builds the start-up settings by layering several sources into one ServiceConfig. A layer writes
 * just the values it names, so the order of the calls is the order of precedence. FromArguments
 * parses the options first, loads the compiled-in defaults and an optional settings file through
 * LoadFile, then lays the options over them and ends in Validate. ForTest takes a shorter path and
 * leaves validation to whoever uses the result. On failure the text goes to error and config may
 * already be partly changed, so it must not be used.
 */
#include "ServiceConfig.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Takes 0 to 65535, where 0 asks for a free port. Text such as "65536" or "80a" gives false and
// leaves port as it was.
bool ReadPort(const QString& text, int& port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 65535) {
        return false;
    }
    port = value;
    return true;
}

// Trims the names and drops blank ones: "a, ,b," gives "a" and "b". SkipEmptyParts removes the
// empty piece at the end, the trimmed test the one holding a space.
QStringList SplitNames(const QString& text)
{
    QStringList names;
    for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty()) {
            names.append(name.trimmed());
        }
    }
    return names;
}

} // namespace

QString ServiceConfig::DefaultsFile()
{
    return QStringLiteral(TOLVO_SERVICE_DEFAULTS);
}

bool ServiceConfig::LoadFile(const QString& path, ServiceConfig& config, QString& error)
{
    // A missing file must be caught here, because QSettings reads it as an empty one and reports
    // no error.
    if (!QFileInfo(path).isReadable()) {
        error = QStringLiteral("cannot read settings file ") + path;
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        error = QStringLiteral("cannot parse settings file ") + path;
        return false;
    }
    // A key that is absent keeps the value of the earlier layer, while a key present with no value
    // overwrites it with an empty string.
    const auto text = [&settings](const char* key, QString& out) {
        if (settings.contains(QLatin1String(key))) {
            out = settings.value(QLatin1String(key)).toString().trimmed();
        }
    };
    // An absent key counts as success and keeps the earlier value. Text that is no number, or a
    // number below zero, stops the load with the key named in error.
    const auto number = [&settings, &error](const char* key, int& out) {
        if (!settings.contains(QLatin1String(key))) {
            return true;
        }
        bool ok = false;
        const int value = settings.value(QLatin1String(key)).toString().toInt(&ok);
        if (!ok || value < 0) {
            error = QStringLiteral("bad value of ") + QLatin1String(key);
            return false;
        }
        out = value;
        return true;
    };
    text("state_dir", config.stateDir);
    text("ca_out", config.caOut);
    text("developer_key", config.developerKey);
    text("developer_id", config.developerId);
    text("public_host", config.publicHost);
    text("bucket", config.bucket);
    // Replaces the names of an earlier file, whereas the command line adds to them. A quoted "a,b"
    // arrives as one string and an unquoted one as two, so joining and splitting again gives the
    // same two names for both.
    if (settings.contains(QStringLiteral("host_names"))) {
        // QSettings reads an unquoted comma list as a string list.
        config.hostNames = SplitNames(settings.value(QStringLiteral("host_names")).toStringList().join(
            QLatin1Char(',')));
    }
    return number("rest_port", config.restPort) && number("stream_port", config.streamPort)
           && number("admin_port", config.adminPort) && number("token_rounds", config.tokenRounds)
           && number("ping_interval_ms", config.pingIntervalMs);
}

bool ServiceConfig::FromArguments(const QStringList& arguments, ServiceConfig& config, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the messaging service"));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Settings file."),
                                          QStringLiteral("file"));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("State folder."),
                                         QStringLiteral("dir"));
    const QCommandLineOption caOption(QStringLiteral("ca-out"),
                                      QStringLiteral("Where to write the CA certificate (PEM)."),
                                      QStringLiteral("file"));
    const QCommandLineOption restOption(QStringLiteral("rest-port"), QStringLiteral("HTTPS REST port, 0 = any."),
                                        QStringLiteral("port"));
    const QCommandLineOption streamOption(QStringLiteral("stream-port"),
                                          QStringLiteral("TLS stream port, 0 = any."), QStringLiteral("port"));
    const QCommandLineOption adminOption(QStringLiteral("admin-port"),
                                         QStringLiteral("Plain HTTP admin port on loopback, 0 = any."),
                                         QStringLiteral("port"));
    const QCommandLineOption keyOption(QStringLiteral("developer-key"),
                                       QStringLiteral("Developer key (64 hex characters)."), QStringLiteral("hex"));
    const QCommandLineOption idOption(QStringLiteral("developer-id"), QStringLiteral("Developer id."),
                                      QStringLiteral("hex"));
    const QCommandLineOption hostOption(QStringLiteral("host-name"),
                                        QStringLiteral("Extra certificate name (repeatable)."),
                                        QStringLiteral("name"));
    const QCommandLineOption publicOption(QStringLiteral("public-host"),
                                          QStringLiteral("Host name of picture addresses."), QStringLiteral("name"));
    const QCommandLineOption roundsOption(QStringLiteral("token-rounds"),
                                          QStringLiteral("Challenge rounds whose tokens stay valid."),
                                          QStringLiteral("count"));
    const QCommandLineOption pingOption(QStringLiteral("ping-interval-ms"),
                                        QStringLiteral("Keep-alive interval of idle streams, 0 = none."),
                                        QStringLiteral("ms"));
    parser.addOptions({configOption, stateOption, caOption, restOption, streamOption, adminOption, keyOption,
                       idOption, hostOption, publicOption, roundsOption, pingOption});
    // parse() hands an error back, where process() would print it and end the program.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Help leaves by the failure path with its text in error. It is handled before the files are
    // read, so it works without a readable defaults file.
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return false;
    }
    if (!LoadFile(DefaultsFile(), config, error)) {
        return false;
    }
    // Loads over the same object, so keys this file lacks keep their defaults.
    if (parser.isSet(configOption) && !LoadFile(parser.value(configOption), config, error)) {
        return false;
    }
    if (parser.isSet(stateOption)) {
        config.stateDir = parser.value(stateOption);
    }
    if (parser.isSet(caOption)) {
        config.caOut = parser.value(caOption);
    }
    const QList<QPair<const QCommandLineOption*, int*>> ports = {
        {&restOption, &config.restPort}, {&streamOption, &config.streamPort}, {&adminOption, &config.adminPort}};
    for (const auto& [option, port] : ports) {
        if (parser.isSet(*option) && !ReadPort(parser.value(*option), *port)) {
            error = QStringLiteral("bad port: ") + parser.value(*option);
            return false;
        }
    }
    if (parser.isSet(keyOption)) {
        config.developerKey = parser.value(keyOption);
    }
    if (parser.isSet(idOption)) {
        config.developerId = parser.value(idOption);
    }
    // Repeated options and comma lists both work: "--host-name a,b --host-name c" adds three names
    // after those of the files.
    for (const QString& name : parser.values(hostOption)) {
        config.hostNames.append(SplitNames(name));
    }
    if (parser.isSet(publicOption)) {
        config.publicHost = parser.value(publicOption);
    }
    bool ok = true;
    if (parser.isSet(roundsOption)) {
        config.tokenRounds = parser.value(roundsOption).toInt(&ok);
    }
    // Testing ok first keeps an earlier failure: a second toInt would overwrite the flag, and a
    // bad round count would pass unnoticed.
    if (ok && parser.isSet(pingOption)) {
        config.pingIntervalMs = parser.value(pingOption).toInt(&ok);
    }
    if (!ok) {
        error = QStringLiteral("bad number in the options");
        return false;
    }
    // Filled in last, when no file or option has named a folder, and before Validate, which
    // refuses an empty one.
    if (config.stateDir.isEmpty()) {
        config.stateDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/tolvo-service");
    }
    return config.Validate(error);
}

ServiceConfig ServiceConfig::ForTest(const QString& stateDir)
{
    ServiceConfig config;
    QString ignored;
    (void)LoadFile(DefaultsFile(), config, ignored);
    // Set after the load, since the defaults file could otherwise replace them. A failed load is
    // not reported here; if the file could not be read, the developer key stays empty and Validate
    // refuses the configuration later.
    config.stateDir = stateDir;
    config.restPort = 0;
    config.streamPort = 0;
    config.adminPort = 0;
    config.pingIntervalMs = 0;
    return config;
}

QString ServiceConfig::CaOutPath() const
{
    return caOut.isEmpty() ? QDir(stateDir).filePath(QStringLiteral("ca.pem")) : caOut;
}

bool ServiceConfig::Validate(QString& error) const
{
    static const QRegularExpression HEX64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!HEX64.match(developerKey).hasMatch()) {
        error = QStringLiteral("the developer key must be 64 hexadecimal characters");
        return false;
    }
    if (developerId.isEmpty()) {
        error = QStringLiteral("the developer id is not set");
        return false;
    }
    if (stateDir.isEmpty()) {
        error = QStringLiteral("no state folder");
        return false;
    }
    if (tokenRounds < 1) {
        error = QStringLiteral("token rounds must be at least 1");
        return false;
    }
    return true;
}
