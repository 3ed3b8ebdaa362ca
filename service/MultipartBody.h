#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One part of a multipart/form-data body.
struct MultipartPart
{
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// Reads a multipart/form-data body framed with the boundary its Content-Type names.
class MultipartBody
{
public:
    // False when the content type names no boundary or the body is not framed by it.
    [[nodiscard]] static bool Parse(const QByteArray& contentType, const QByteArray& body,
                                    QList<MultipartPart>& parts);
};
