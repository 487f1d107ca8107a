#pragma once

#include "Async.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// Who is signed in. Restores the session at start from the stored tokens, signs in, registers,
// signs out, and lets platform staff browse as another user.
class AuthContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantMap user READ user NOTIFY userChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY userChanged)
    Q_PROPERTY(bool isImpersonating READ isImpersonating NOTIFY impersonatingChanged)
    // True once the stored tokens have been read: routes that look at them wait for it.
    Q_PROPERTY(bool storeReady READ storeReady NOTIFY storeReadyChanged)

public:
    static AuthContext *instance();
    static AuthContext *create(QQmlEngine *, QJSEngine *);

    QVariantMap user() const { return m_user; }
    bool isLoading() const { return m_loading; }
    bool isAuthenticated() const { return !m_user.isEmpty(); }
    bool isImpersonating() const { return m_impersonating; }
    bool storeReady() const { return m_storeReady; }
    bool hasAccessToken() const;

    // Reads the stored tokens, then restores the session (once per run).
    QCoro::Task<> start();
    QCoro::Task<> restore();
    // Failures are passed on unchanged.
    QCoro::Task<> signIn(QString email, QString password);
    QCoro::Task<> registerUser(QString firstName, QString lastName, QString email, QString password);
    // The local session always ends; a failed request is still reported afterwards.
    QCoro::Task<> signOut();
    // The impersonation token lives in memory only: the stored session stays the staff member's.
    void impersonate(const QString &accessToken, const QVariantMap &user);
    // Drops the impersonation and restores the stored session from scratch: the user is empty
    // (and `isLoading` true) until the staff member's session is back.
    QCoro::Task<> stopImpersonating();

    Q_INVOKABLE void signOutInBackground();
    Q_INVOKABLE void stopImpersonatingInBackground();

signals:
    void userChanged();
    void loadingChanged();
    void impersonatingChanged();
    void storeReadyChanged();
    void signedOut();

private:
    explicit AuthContext(QObject *parent = nullptr);
    void setUser(const QVariantMap &user);
    void setLoading(bool loading);
    void takeAuthAnswer(const QJsonValue &answer);
    void clearSession();

    QVariantMap m_user;
    bool m_loading = true;
    bool m_impersonating = false;
    bool m_storeReady = false;
    marevo::LatestAnswer m_restore; // a newer restore makes an older one stale
};
