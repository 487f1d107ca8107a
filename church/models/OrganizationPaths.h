#pragma once

#include <QString>
#include <QUrl>

namespace marevo::church {

// "/api/organizations/{id}" followed by `rest`, the id kept to one path segment.
inline QString organizationPath(const QString &id, const QString &rest = QString())
{
    return QStringLiteral("/api/organizations/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) + rest;
}

} // namespace marevo::church
