#include "LocalService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

bool LocalService::start(
    const QString &program, const QString &dataDir, const QByteArray &signingKey, bool demo, int timeoutMs)
{
    m_key = signingKey;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MAREVO_SIGNING_KEY"), QString::fromLatin1(signingKey));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir};
    if (demo)
        arguments << QStringLiteral("--seed") << QStringLiteral("demo");
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        m_process.waitForReadyRead(200);
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    if (!line.startsWith(QStringLiteral("listening on ")))
        return false;
    m_url = line.mid(13);
    return true;
}

void LocalService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

int LocalService::runClient(const QString &clientData, const QStringList &arguments,
    const QList<QPair<QString, QString>> &environment) const
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), clientData);
    env.insert(QStringLiteral("MAREVO_SERVICE_URL"), m_url);
    env.insert(QStringLiteral("MAREVO_SIGNING_KEY"), QString::fromLatin1(m_key));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(
        QCoreApplication::applicationFilePath(), QStringList {QStringLiteral("--phase")} + arguments);
    if (!client.waitForFinished(90000))
        return -1;
    return client.exitCode();
}
