#pragma once

#include <QByteArray>

// What a handler answers: an HTTP status, a body and its type, and for a redirect its Location.
struct RestReply
{
    int httpStatus = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QByteArray location;

    // {"status":N}, compact, as the client reads it.
    static RestReply Status(int status, int httpStatus = 200)
    {
        RestReply reply;
        reply.httpStatus = httpStatus;
        reply.body = "{\"status\":" + QByteArray::number(status) + "}";
        return reply;
    }
    static RestReply Json(const QByteArray& body, int httpStatus = 200)
    {
        RestReply reply;
        reply.httpStatus = httpStatus;
        reply.body = body;
        return reply;
    }
};
