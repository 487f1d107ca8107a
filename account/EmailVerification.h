/*
 * Declares the verifier used from QML. QML sets token and reads state and message, and the single
 * stateChanged signal announces both of those.
 */
#pragma once

#include "Async.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// Verifies the e-mail address of the link's token once it is set: loading, then success or error.
class EmailVerification : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)

public:
    // Loading is also the state before any token has been set.
    enum State { Loading, Success, Error };
    Q_ENUM(State)

    explicit EmailVerification(QObject *parent = nullptr);
    QString token() const { return m_token; }
    void setToken(const QString &token);
    State state() const { return m_state; }
    QString message() const { return m_message; }

signals:
    void tokenChanged();
    void stateChanged();

private:
    QCoro::Task<> verify(QString token);

    QString m_token;
    // Issues one ticket per request. A result is written only while its ticket is still current.
    marevo::LatestAnswer m_verification;
    State m_state = Loading;
    QString m_message;
};
