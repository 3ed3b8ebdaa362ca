#pragma once

#include "ServiceConfig.h"

#include <QString>

#include <memory>

// The whole service in one object, so a test can run it in-process: Start() prepares the state
// folder (database, certificates, the CA file for the client), opens the three ports and returns;
// the service then runs on the caller's Qt event loop until the object is destroyed.
class ServiceInstance
{
public:
    explicit ServiceInstance(const ServiceConfig& config);
    ~ServiceInstance();
    ServiceInstance(const ServiceInstance&) = delete;
    ServiceInstance& operator=(const ServiceInstance&) = delete;

    [[nodiscard]] bool Start(QString& error);

    [[nodiscard]] int RestPort() const;
    [[nodiscard]] int StreamPort() const;
    [[nodiscard]] int AdminPort() const;
    [[nodiscard]] const ServiceConfig& Config() const { return m_config; }
    // The line printed on stdout once the service listens.
    [[nodiscard]] QString ReadyLine() const;

private:
    struct Parts;

    ServiceConfig m_config;
    std::unique_ptr<Parts> m_parts;
};
