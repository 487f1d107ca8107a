#pragma once

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <csignal>

// The marevo-service executable as a child process on a free loopback port, without a signing
// key (what these tests check is not the signature).
class ServiceProcess
{
public:
    ~ServiceProcess()
    {
        if (running())
            kill();
    }

    // Starts it on `dataDir` and waits for its address line.
    bool start(const QString &dataDir)
    {
        m_process.setProcessEnvironment(environment());
        m_process.start(QStringLiteral(MAREVO_SERVICE_PATH), {"--port", "0", "--data", dataDir});
        if (!m_process.waitForStarted(30000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 60000) {
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(1000);
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("listening on "))
            return false;
        m_base = QString::fromLatin1(line.mid(13));
        return true;
    }

    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }

    // SIGTERM; true when it ended cleanly.
    bool stop()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    QUrl url(const QString &path) const { return QUrl(m_base + path); }
    QByteArray errors() { return m_process.readAllStandardError(); }

    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("MAREVO_SIGNING_KEY"));
        return env;
    }

    // Runs the executable with `arguments` to its end: its exit code, -1 when it did not end.
    static int run(const QStringList &arguments, QByteArray *errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(MAREVO_SERVICE_PATH), arguments);
        if (!process.waitForFinished(120000))
            return -1;
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QString m_base;
};

// A JSON request to the service, with the bearer token when there is one.
inline QNetworkRequest jsonRequest(const QUrl &url, const QByteArray &token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    return request;
}
