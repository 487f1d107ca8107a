/*
 * Keeps the signed-in user and runs the session life cycle against the service's auth endpoints,
 * while the tokens themselves live in the SessionTokens singleton. start() loads the local
 * secrets, marks the store ready and then calls restore(), which trades the stored refresh token
 * for a fresh access token and user. signIn and registerUser feed their answers through the same
 * takeAuthAnswer step. signOut, impersonate and stopImpersonating empty, swap or reload the tokens
 * before telling listeners. The m_restore tickets make an older restore drop its outcome once a
 * newer one has started.
 */
#include "AuthContext.h"
#include "Async.h"
#include "Logging.h"
#include "QmlSingleton.h"

#include "ApiClient.h"
#include "LocalStore.h"
#include "SessionTokens.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>

AuthContext::AuthContext(QObject *parent)
    : QObject(parent)
{
}

AuthContext *AuthContext::instance()
{
    // Created on the first call and never deleted, so the same object serves the whole run.
    static AuthContext *context = new AuthContext;
    return context;
}

AuthContext *AuthContext::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<AuthContext>();
}

bool AuthContext::hasAccessToken() const
{
    return !SessionTokens::instance()->accessToken().isEmpty();
}

void AuthContext::setUser(const QVariantMap &user)
{
    // Equal maps emit nothing, so bindings on user and isAuthenticated re-evaluate only on a real
    // change.
    if (user == m_user)
        return;
    m_user = user;
    emit userChanged();
}

void AuthContext::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void AuthContext::takeAuthAnswer(const QJsonValue &answer)
{
    const QJsonObject data = answer.toObject();
    SessionTokens *tokens = SessionTokens::instance();
    tokens->setAccessToken(data.value(u"accessToken").toString());
    const QString refresh = data.value(u"refreshToken").toString();
    // An answer without a refresh token keeps the stored one, but the access token above is always
    // overwritten, even with an empty string.
    if (!refresh.isEmpty())
        tokens->setRefreshToken(refresh);
    setUser(data.value(u"user").toObject().toVariantMap());
}

void AuthContext::clearSession()
{
    SessionTokens *tokens = SessionTokens::instance();
    // Both the stored tokens and the held access token are emptied before the user, so anything
    // reacting to userChanged already sees no token.
    tokens->clearStoredTokens();
    tokens->holdAccessToken({});
    setUser({});
}

QCoro::Task<> AuthContext::start()
{
    // Checked after the await: if the object is destroyed while the secrets load, the coroutine
    // ends without touching it.
    const auto alive = marevo::stillAlive(this);
    co_await LocalStore::instance()->loadSecrets();
    if (!alive)
        co_return;
    SessionTokens::instance()->loadFromStore();
    // storeReady turns true only after loadFromStore, so routes waiting on it read the loaded
    // tokens.
    m_storeReady = true;
    emit storeReadyChanged();
    co_await restore();
}

QCoro::Task<> AuthContext::restore()
{
    // Each call takes a new ticket, and a later call makes this one stale. For example, if
    // stopImpersonating starts a restore while start's restore is still waiting, the first answer
    // to arrive for the older call is dropped, and only the newer call ends the loading state.
    const auto ticket = m_restore.next();
    setLoading(true);
    // With no refresh token there is nothing to restore: the user is emptied and loading ends at
    // once, without a request.
    if (SessionTokens::instance()->refreshToken().isEmpty()) {
        setUser({});
        setLoading(false);
        co_return;
    }
    try {
        const QString path = QStringLiteral("/api/auth/refresh");
        const QJsonValue answer = co_await ApiClient::instance()->post(path);
        if (!ticket)
            co_return;
        takeAuthAnswer(answer);
    } catch (...) {
        qCInfo(lcHttp) << "the stored session could not be restored; signed out";
        if (!ticket)
            co_return;
        clearSession();
    }
    // Reached only by the current ticket. A stale call returns earlier and leaves isLoading to the
    // newer one.
    setLoading(false);
}

QCoro::Task<> AuthContext::signIn(QString email, QString password)
{
    const QString path = QStringLiteral("/api/auth/login");
    const QJsonObject body {{u"email"_qs, email}, {u"password"_qs, password}};
    const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
    // A failing post throws before this line, so a failed sign-in leaves the tokens and the user
    // as they were.
    takeAuthAnswer(answer);
}

QCoro::Task<> AuthContext::registerUser(QString firstName, QString lastName, QString email, QString password)
{
    const QString path = QStringLiteral("/api/auth/register");
    const QJsonObject body {{u"firstName"_qs, firstName}, {u"lastName"_qs, lastName}, {u"email"_qs, email},
        {u"password"_qs, password}};
    const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
    takeAuthAnswer(answer);
}

QCoro::Task<> AuthContext::signOut()
{
    // The failure is held so the local session ends even when the logout request throws. It is
    // rethrown only after signedOut has been emitted.
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/auth/logout");
        co_await ApiClient::instance()->post(path);
    } catch (...) {
        failure = std::current_exception();
    }
    clearSession();
    if (m_impersonating) {
        m_impersonating = false;
        emit impersonatingChanged();
    }
    emit signedOut();
    if (failure)
        std::rethrow_exception(failure);
}

void AuthContext::impersonate(const QString &accessToken, const QVariantMap &user)
{
    // Only the held access token changes: the stored refresh token still belongs to the staff
    // member, which stopImpersonating relies on.
    SessionTokens::instance()->holdAccessToken(accessToken);
    setUser(user);
    if (!m_impersonating) {
        m_impersonating = true;
        emit impersonatingChanged();
    }
}

QCoro::Task<> AuthContext::stopImpersonating()
{
    if (m_impersonating) {
        m_impersonating = false;
        emit impersonatingChanged();
    }
    // As at start-up: nobody is signed in while the stored session is restored, so everything
    // kept for the impersonated user (organizations, cached answers, the socket) goes first.
    setLoading(true);
    // Replaces the held impersonation token with the stored tokens before restore sends the
    // refresh request.
    SessionTokens::instance()->loadFromStore();
    setUser({});
    co_await restore();
}

void AuthContext::signOutInBackground()
{
    // The returned task is dropped without being awaited, so every failure has to be caught inside
    // the lambda.
    [](AuthContext *self) -> QCoro::Task<> {
        try {
            co_await self->signOut();
        } catch (...) {
            // The local session is over either way.
            qCWarning(lcHttp) << "the service did not take the sign-out";
        }
    }(this);
}

void AuthContext::stopImpersonatingInBackground()
{
    // The task is not awaited; restore catches its own request failures, so none escape here.
    stopImpersonating();
}
