/*
 * Runs the service program as a child process and learns its address from the first line the
 * program prints. start stores every parameter, so restart can repeat it on the same port. m_url,
 * set only when that line arrives, is what runClient and call use. runClient launches this same
 * test executable as a client run, and call sends a request signed with the same key the service
 * was given.
 */
#include "LocalService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrl>

bool LocalService::start(const QString &program, const QString &dataDir, const QByteArray &signingKey,
    bool demo, int timeoutMs, quint16 port)
{
    // Stored first, so restart can reuse them even if this start fails.
    m_program = program;
    m_dataDir = dataDir;
    m_demo = demo;
    m_timeoutMs = timeoutMs;
    m_key = signingKey;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MAREVO_SIGNING_KEY"), QString::fromLatin1(signingKey));
    // The demo video is encoded once per build folder, not once per test.
    if (!env.contains(QStringLiteral("MAREVO_DEMO_MEDIA_CACHE")))
        env.insert(QStringLiteral("MAREVO_DEMO_MEDIA_CACHE"), QStringLiteral(MAREVO_TEST_MEDIA_CACHE));
    m_process.setProcessEnvironment(env);
    // The child's stderr goes to the test's own stderr, while stdout stays readable here for the
    // address line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments {
        QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), dataDir};
    if (demo)
        arguments << QStringLiteral("--seed") << QStringLiteral("demo");
    // The extra arguments are added on every start, restart included.
    arguments << m_extra;
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return false;
    // The deadline only covers waiting for the address line; waitForStarted has its own default
    // timeout.
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        // A child that exits before printing a line fails at once instead of waiting out the
        // deadline.
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        // Waits in 200 ms slices, so the deadline and the process state are checked again often.
        m_process.waitForReadyRead(200);
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    if (!line.startsWith(QStringLiteral("listening on ")))
        return false;
    m_url = line.mid(13);
    return true;
}

bool LocalService::restart()
{
    const QUrl address(m_url);
    // The port is taken from the URL the previous run reported, so the service comes back on the
    // same address.
    return start(m_program, m_dataDir, m_key, m_demo, m_timeoutMs, quint16(address.port()));
}

void LocalService::stop()
{
    // Returns early when nothing runs, so stop() is harmless after an earlier stop or a failed
    // start; the destructor relies on this.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The service gets 10 seconds to exit after terminate() before it is killed.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

int LocalService::runClient(const QString &clientData, const QStringList &arguments,
    const QList<QPair<QString, QString>> &environment) const
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME points the client run at its own data folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), clientData);
    env.insert(QStringLiteral("MAREVO_SERVICE_URL"), m_url);
    env.insert(QStringLiteral("MAREVO_SIGNING_KEY"), QString::fromLatin1(m_key));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Caller entries are inserted last, so they override the defaults above.
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(
        QCoreApplication::applicationFilePath(), QStringList {QStringLiteral("--phase")} + arguments);
    // Generous: a run that plays a video in real time on a busy machine takes minutes.
    if (!client.waitForFinished(300000))
        return -1;
    return client.exitCode();
}

QJsonObject LocalService::call(
    const QByteArray &method, const QString &path, const QByteArray &bearer, const QJsonObject &body)
{
    // An empty object sends no body at all.
    const QByteArray text
        = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkRequest request(QUrl(m_url + path));
    const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    // With no body, the digest is taken over the two characters of a JSON empty string.
    const QByteArray digest = QCryptographicHash::hash(
        text.isEmpty() ? QByteArrayLiteral("\"\"") : text, QCryptographicHash::Sha256)
                                  .toHex();
    // The signed text is timestamp, method, path and body digest joined by dots, e.g.
    // "T.POST./v1/items.H". QUrl::path drops any query from the path.
    const QByteArray signedText
        = timestamp + '.' + method + '.' + QUrl(path).path(QUrl::FullyEncoded).toLatin1() + '.' + digest;
    request.setRawHeader("X-Client-Type", "desktop");
    request.setRawHeader("X-App-Timestamp", timestamp);
    // The signature is the hex HMAC-SHA256 of the signed text under the signing key.
    request.setRawHeader("X-App-Signature",
        QMessageAuthenticationCode::hash(signedText, m_key, QCryptographicHash::Sha256).toHex());
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer);
    if (!text.isEmpty())
        request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, text);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // The isFinished() check covers a reply that completed before the spy was attached; otherwise
    // the wait lasts at most 20 seconds.
    if (!reply->isFinished())
        done.wait(20000);
    // deleteLater keeps the reply alive for the readAll below.
    reply->deleteLater();
    // A non-JSON reply or a JSON array yields an empty object.
    return QJsonDocument::fromJson(reply->readAll()).object();
}
