#pragma once

#include <QString>

// A delivery notice the service holds for a message's sender until the sender acknowledges it.
struct StoredNotice
{
    qint64 token = 0;
    QString recipient; // the sender of the message, who is told of its delivery
    int seq = 0;
    qint64 timeDelivered = 0;
    bool acked = false;
};
