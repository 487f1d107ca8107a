#pragma once

#include "Clock.h"
#include "auth/PasswordHasher.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

struct ServiceConfig
{
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8787;
    QString dataDir;
    // Empty: requests are not signature-checked.
    QByteArray signingKey;
    bool seedDemo = false;
    // Ids of the Bible versions the demo seed imports from the installed SWORD modules (all it
    // knows by default); tests that do not read Bible text pass fewer to start faster.
    QStringList bibleVersions = {QStringLiteral("rv1909"), QStringLiteral("web"), QStringLiteral("kjv")};
    // Generated songs the demo world's church gets besides its repertoire (`--seed-songs`).
    qsizetype seedSongs = 0;
    // The password every demo account gets (MAREVO_DEMO_PASSWORD overrides it).
    QString demoPassword = QStringLiteral("marevo-demo");
    // Argon2id cost of new password hashes; tests lower it (existing hashes carry their own).
    PasswordHasher::Cost passwordCost = PasswordHasher::Cost::Interactive;

    qint64 accessTokenTtlMs = 15 * 60 * 1000;
    qint64 refreshTokenTtlMs = 30LL * 24 * 60 * 60 * 1000;
    // A form must still be valid when the whole file has arrived, so it outlives a slow upload.
    qint64 uploadFormTtlMs = 60 * 60 * 1000;
    qint64 downloadUrlTtlMs = 10 * 60 * 1000;
    // A lesson video's address must last through the lesson, pauses included.
    qint64 lessonVideoUrlTtlMs = 2 * 60 * 60 * 1000;
    // The HTTP server holds a request body in memory, so this also bounds memory per upload.
    qint64 maxUploadBytes = 512LL * 1024 * 1024;

    qint64 emailVerificationTtlMs = 48LL * 60 * 60 * 1000;
    qint64 passwordResetTtlMs = 60 * 60 * 1000;
    // A checkout page's address: long enough to read the plan and confirm, short for a leaked link.
    qint64 checkoutTtlMs = 30 * 60 * 1000;
    // Failed sign-ins within the window, counted per e-mail address and per client address.
    // Every local client shares the loopback address, so that limit is the looser one.
    qint64 signInWindowMs = 15 * 60 * 1000;
    int signInFailuresPerAccount = 5;
    int signInFailuresPerAddress = 20;

    // The realtime channel pings every socket this often and drops one that missed the previous
    // ping; 0 turns the timer off (tests run the rounds by hand).
    int webSocketPingIntervalMs = 30 * 1000;

    // An OpenAI-compatible model for the assistant's answers (POST {aiEndpoint}/chat/completions);
    // empty: answers come from the Bible text alone. The key comes only from the environment.
    QString aiEndpoint;
    QString aiModel;
    QByteArray aiApiKey;
    int aiTimeoutMs = 60 * 1000;

    Clock clock = systemClock();
};
