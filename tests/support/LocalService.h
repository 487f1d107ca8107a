#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The local service as a child process on a free port, for end-to-end tests and benchmarks.
class LocalService
{
public:
    ~LocalService() { stop(); }

    // Starts `program` with its data in `dataDir`; with `demo`, the demo world (and Bible text) is
    // loaded first. False when it did not report its address in time.
    bool start(const QString &program, const QString &dataDir, const QByteArray &signingKey, bool demo,
        int timeoutMs = 60000);
    void stop();
    QString url() const { return m_url; }
    QByteArray signingKey() const { return m_key; }

    // Runs this test program again as one client run against the service (`--phase` and the
    // arguments), with its own data folder, offscreen; its exit status, or -1 when it hangs.
    int runClient(const QString &clientData, const QStringList &arguments,
        const QList<QPair<QString, QString>> &environment = {}) const;

private:
    QProcess m_process;
    QString m_url;
    QByteArray m_key;
};
