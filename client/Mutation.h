#pragma once

#include <QJsonValue>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// A change sent to the service, never retried; on success the listed keys are invalidated.
class Mutation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString method MEMBER m_method NOTIFY changed)
    Q_PROPERTY(QVariantList invalidates MEMBER m_invalidates NOTIFY changed)
    Q_PROPERTY(bool isPending READ isPending NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit Mutation(QObject *parent = nullptr);
    bool isPending() const { return m_pending; }
    QString error() const { return m_error; }

    // Sends the change; `succeeded` or `failed` follows.
    Q_INVOKABLE void run(const QString &path, const QVariant &body = QVariant());
    QCoro::Task<QJsonValue> send(QString path, QJsonValue body);

signals:
    void changed();
    void stateChanged();
    void succeeded(const QVariant &result);
    void failed(const QString &message, int status);

private:
    QString m_method = QStringLiteral("POST");
    QVariantList m_invalidates;
    bool m_pending = false;
    QString m_error;
};
