#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>

// The local service as a child process on a free port, for end-to-end tests and benchmarks.
class LocalService
{
public:
    ~LocalService() { stop(); }

    // Starts `program` with its data in `dataDir` on `port` (0: a free one); with `demo`, the demo
    // world (and Bible text) is loaded first. False when it did not report its address in time.
    bool start(const QString &program, const QString &dataDir, const QByteArray &signingKey, bool demo,
        int timeoutMs = 60000, quint16 port = 0);
    // Arguments added to the next start (a benchmark's larger demo world).
    void setExtraArguments(const QStringList &arguments) { m_extra = arguments; }
    // Starts it again after stop(), with the same data on the same address.
    bool restart();
    void stop();
    QString url() const { return m_url; }
    QByteArray signingKey() const { return m_key; }

    // Runs this test program again as one client run against the service (`--phase` and the
    // arguments), with its own data folder, offscreen; its exit status, or -1 when it hangs.
    int runClient(const QString &clientData, const QStringList &arguments,
        const QList<QPair<QString, QString>> &environment = {}) const;

    // A request of another client, signed with the service's key (computed here, independently of
    // the client's code); the answer's JSON object, empty when there is none.
    QJsonObject call(const QByteArray &method, const QString &path, const QByteArray &bearer = {},
        const QJsonObject &body = {});

private:
    QStringList m_extra;
    QProcess m_process;
    QString m_program;
    QString m_dataDir;
    bool m_demo = false;
    int m_timeoutMs = 60000;
    QString m_url;
    QByteArray m_key;
    QNetworkAccessManager m_network;
};
