#pragma once

#include "RestRequest.h"

#include <QString>

#include <initializer_list>

// Checks shared by the REST handlers.
class RequestCheck
{
public:
    // The first of the keys the query lacks; empty when it has them all.
    [[nodiscard]] static QString MissingKey(const RestRequest& request, std::initializer_list<const char*> keys);
    // "GET /1/name?query" with secret values masked, for log lines and the unexpected-request list.
    [[nodiscard]] static QString Describe(const RestRequest& request);
    [[nodiscard]] static bool IsUdid(const QString& text);
};
