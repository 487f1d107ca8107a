#pragma once

#include "Clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

struct ServiceConfig
{
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8787;
    QString dataDir;
    // Empty: requests are not signature-checked.
    QByteArray signingKey;
    bool seedDemo = false;

    qint64 accessTokenTtlMs = 15 * 60 * 1000;
    qint64 refreshTokenTtlMs = 30LL * 24 * 60 * 60 * 1000;
    // A form must still be valid when the whole file has arrived, so it outlives a slow upload.
    qint64 uploadFormTtlMs = 60 * 60 * 1000;
    qint64 downloadUrlTtlMs = 10 * 60 * 1000;
    // The HTTP server holds a request body in memory, so this also bounds memory per upload.
    qint64 maxUploadBytes = 512LL * 1024 * 1024;

    Clock clock = systemClock();
};
