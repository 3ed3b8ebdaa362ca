#pragma once

#include "QueryString.h"

#include <QByteArray>
#include <QString>

// One REST request as the handlers see it: the name after "/1/" ("send_text"), the query, the body.
struct RestRequest
{
    QString method; // "GET" or "POST"
    QString name;
    QString path;   // the whole path, for picture addresses and log lines
    QueryString query;
    QByteArray body;
    QByteArray contentType;
};
