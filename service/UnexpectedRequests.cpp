/*
 * Logs each description as a warning and appends it, duplicates included, in order of arrival.
 */
#include "UnexpectedRequests.h"

#include <QDebug>

void UnexpectedRequests::Record(const QString& description)
{
    qWarning().noquote() << "UNEXPECTED REQUEST:" << description;
    m_descriptions.append(description);
}
