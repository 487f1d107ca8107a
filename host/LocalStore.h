#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <functional>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The client's only persistence: a small key/value file in the per-user data folder of the
// application id. Session tokens are secrets: they live in the operating system's credential
// store and never in the file; without a credential store they live in memory only.
class LocalStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool credentialStoreAvailable READ credentialStoreAvailable NOTIFY credentialStoreChanged)

public:
    static LocalStore *instance();
    static LocalStore *create(QQmlEngine *, QJSEngine *);

    static bool isSecretKey(const QString &key);

    Q_INVOKABLE QString value(const QString &key) const;
    Q_INVOKABLE bool contains(const QString &key) const;
    Q_INVOKABLE void setValue(const QString &key, const QString &value);
    Q_INVOKABLE void remove(const QString &key);

    // Reads the secrets from the credential store once; later reads come from memory.
    QCoro::Task<> loadSecrets();
    bool secretsLoaded() const { return m_secretsLoaded; }
    bool credentialStoreAvailable() const { return m_credentialStoreAvailable; }

    // Waits until every credential-store write has finished (called before the process ends).
    QCoro::Task<> flush();
    bool hasPendingWrites() const { return !m_writes.isEmpty() || m_writing; }

    QString filePath() const { return m_filePath; }

    // Re-reads the file; tests use it after changing the data folder.
    void reload();

signals:
    void credentialStoreChanged();
    void writesFinished();

private:
    explicit LocalStore(QObject *parent = nullptr);
    void saveFile() const;
    void queueSecretWrite(const QString &key, const QString &value, bool remove);
    void startNextWrite();

    struct Write
    {
        QString key;
        QString value;
        bool remove;
    };

    QString m_filePath;
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_secrets;
    QList<Write> m_writes;
    bool m_writing = false;
    bool m_secretsLoaded = false;
    bool m_credentialStoreAvailable = true;
};
