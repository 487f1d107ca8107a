#pragma once

#include <QObject>
#include <QString>

// The session tokens: the access token in memory (and stored), the refresh token stored only.
// Storage is LocalStore, which keeps both in the system credential store.
class SessionTokens : public QObject
{
    Q_OBJECT

public:
    static SessionTokens *instance();

    // Takes the stored access token as the held one (after LocalStore has read its secrets).
    void loadFromStore();

    QString accessToken() const { return m_accessToken; }
    // An empty token means none: the stored key is removed.
    void setAccessToken(const QString &token);
    // Holds a token for this run only, leaving the stored ones as they are (impersonation).
    void holdAccessToken(const QString &token);
    QString refreshToken() const;
    void setRefreshToken(const QString &token);
    // Removes both stored tokens (the held access token is the caller's to clear).
    void clearStoredTokens();

signals:
    void accessTokenChanged();

private:
    explicit SessionTokens(QObject *parent = nullptr);
    QString m_accessToken;
};
