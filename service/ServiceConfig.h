#pragma once

#include <QString>
#include <QStringList>

// Everything the service is started with. Values come from the defaults file, then a --config file,
// then the command line, each overriding the one before.
struct ServiceConfig
{
    QString stateDir;
    QString caOut;            // where the CA certificate is written; "<stateDir>/ca.pem" when empty
    int restPort = 0;         // 0 picks a free port
    int streamPort = 0;
    int adminPort = 0;
    QString developerKey;     // 64 hex characters, shared with the client; never logged
    QString developerId;      // the id the client's registrations must carry; never logged
    QStringList hostNames;    // extra certificate names besides localhost, 127.0.0.1 and ::1
    QString publicHost = QStringLiteral("localhost");
    QString bucket = QStringLiteral("tolvo-pictures");
    int tokenRounds = 5;
    int pingIntervalMs = 30000;

    // The settings file compiled in as the defaults.
    [[nodiscard]] static QString DefaultsFile();
    // Reads an ini file of the keys documented in defaults.ini into config; false when unreadable.
    [[nodiscard]] static bool LoadFile(const QString& path, ServiceConfig& config, QString& error);
    // Defaults file, optional --config and the options; false with a message on a bad option.
    [[nodiscard]] static bool FromArguments(const QStringList& arguments, ServiceConfig& config,
                                            QString& error);
    // The defaults with free ports and the given state folder, for tests.
    [[nodiscard]] static ServiceConfig ForTest(const QString& stateDir);

    [[nodiscard]] QString CaOutPath() const;
    [[nodiscard]] bool Validate(QString& error) const;
};
