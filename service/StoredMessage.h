#pragma once

#include <QString>

// A message the service holds for its recipient until the recipient acknowledges it.
struct StoredMessage
{
    qint64 token = 0;
    QString sender;    // canonical numbers, digits only
    QString recipient;
    int seq = 0;
    QString text;
    bool hasLocation = false;
    double lat = 0.0;
    double lon = 0.0;
    QString bucket;     // empty for a text
    QString downloadId; // the picture's object id; empty for a text
    QString thumbnail;
    int messageType = 0; // 0 text, else the media type of send_media
    qint64 timeSent = 0; // seconds since 1970, UTC
    bool received = false;
};
