/*
 * Keeps the access token in memory and mirrors it into LocalStore, while the refresh token lives
 * only in LocalStore and is read from there on each call. Only a change to the held access token
 * emits accessTokenChanged; holdAccessToken changes the held copy alone, and clearStoredTokens
 * touches the store alone.
 */
#include "SessionTokens.h"

#include "LocalStore.h"

namespace {
const QString kAccessKey = QStringLiteral("marevo_access_token");
const QString kRefreshKey = QStringLiteral("marevo_refresh_token");
} // namespace

SessionTokens::SessionTokens(QObject *parent)
    : QObject(parent)
{
}

SessionTokens *SessionTokens::instance()
{
    static SessionTokens *store = new SessionTokens;
    return store;
}

void SessionTokens::loadFromStore()
{
    // Emits only on an actual change, so loading the same stored value twice notifies once.
    const QString stored = LocalStore::instance()->value(kAccessKey);
    if (stored != m_accessToken) {
        m_accessToken = stored;
        emit accessTokenChanged();
    }
}

void SessionTokens::setAccessToken(const QString &token)
{
    if (token.isEmpty())
        LocalStore::instance()->remove(kAccessKey);
    else
        LocalStore::instance()->setValue(kAccessKey, token);
    // The store is written on every call, even when the token equals the held one; only the signal
    // depends on a change.
    if (token != m_accessToken) {
        m_accessToken = token;
        emit accessTokenChanged();
    }
}

void SessionTokens::holdAccessToken(const QString &token)
{
    if (token != m_accessToken) {
        m_accessToken = token;
        emit accessTokenChanged();
    }
}

QString SessionTokens::refreshToken() const
{
    return LocalStore::instance()->value(kRefreshKey);
}

void SessionTokens::setRefreshToken(const QString &token)
{
    // An empty refresh token removes the key rather than storing an empty value.
    if (token.isEmpty())
        LocalStore::instance()->remove(kRefreshKey);
    else
        LocalStore::instance()->setValue(kRefreshKey, token);
}

void SessionTokens::clearStoredTokens()
{
    LocalStore::instance()->remove(kAccessKey);
    LocalStore::instance()->remove(kRefreshKey);
}
