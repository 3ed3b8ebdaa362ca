/*
 * Reads the configuration from the command line, starts the service and runs the Qt event loop
 * until SIGINT or SIGTERM ends it. Bad arguments exit with 2, a failed start with 1.
 */
#include "ServiceConfig.h"
#include "ServiceInstance.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

void Quit(int)
{
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvo-service"));
    ServiceConfig config;
    QString error;
    if (!ServiceConfig::FromArguments(QCoreApplication::arguments(), config, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    ServiceInstance service(config);
    if (!service.Start(error)) {
        std::fprintf(stderr, "tolvo-service: %s\n", qPrintable(error));
        return 1;
    }
    std::signal(SIGINT, Quit);
    std::signal(SIGTERM, Quit);
    std::printf("%s\n", qPrintable(service.ReadyLine()));
    // Stdout is buffered when it is a pipe, so without the flush a process waiting for the ready
    // line might not see it.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
