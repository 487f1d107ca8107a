/*
 * Serves the auth endpoints. install builds the account-token store and the sign-in throttle from
 * the service configuration and registers every route; after that, handlers reach the shared
 * services through m_context, so install must run before any request arrives. Handlers that hash
 * or check a password hand that work to answerAfter, which runs it on a worker thread and finishes
 * on the module's thread, where the database writes and throttle updates happen. Writes that must
 * succeed or fail together run inside one database transaction: the account, its verification mail
 * and its session, or the new password with its token revocations.
 */
#include "AuthModule.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "AccountTokens.h"
#include "AccountsSeed.h"
#include "AuthGuard.h"
#include "PasswordHasher.h"
#include "SignInThrottle.h"
#include "TokenStore.h"
#include "Users.h"
#include "core/ApiRouter.h"
#include "core/Crypto.h"
#include "core/RequestBody.h"
#include "core/ServiceConfig.h"
#include "db/Database.h"
#include "mail/MailOutbox.h"
#include "rules/AccountFieldRules.h"

#include <QUuid>

namespace {

using Purpose = AccountTokens::Purpose;
using marevo::rules::AccountFieldRules;

const QString invalidCredentials = QStringLiteral("Correo electrónico o contraseña incorrectos");
const QString tooManyAttempts
    = QStringLiteral("Demasiadas solicitudes, espera un momento e inténtalo de nuevo");
const QString emailTaken = QStringLiteral("Ya existe una cuenta con ese correo electrónico");
const QString resetLinkInvalid
    = QStringLiteral("El enlace para restablecer la contraseña no es válido o ha expirado");
const QString verifyLinkInvalid = QStringLiteral("El enlace de verificación no es válido o ha expirado");
const QString resetRequested = QStringLiteral("Si existe una cuenta con ese correo electrónico, recibirás un "
                                              "enlace para restablecer tu contraseña.");
const QString passwordChanged = QStringLiteral("Tu contraseña ha sido actualizada correctamente.");
const QString emailVerified = QStringLiteral("Tu correo electrónico ha sido verificado correctamente.");

// Wraps a text for the user as {"message": text} in a data answer with the default status.
ApiResponse message(const QString &text)
{
    return ApiResponse::data(QJsonObject {{QStringLiteral("message"), text}});
}

// Body shared by register and login: both plain tokens and the user's JSON. Only register passes
// 201.
ApiResponse authAnswer(const TokenStore::Issued &issued, const UserRecord &user, int status = 200)
{
    return ApiResponse::data(
        QJsonObject {{QStringLiteral("accessToken"), issued.accessToken},
            {QStringLiteral("refreshToken"), issued.refreshToken}, {QStringLiteral("user"), user.toJson()}},
        status);
}

// The client's address as one text for both IPv4 forms (plain and IPv6-mapped).
QString clientAddress(const ApiRequest &request)
{
    bool isIPv4 = false;
    const quint32 ipv4 = request.remoteAddress().toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : request.remoteAddress().toString();
}

// Checked when the e-mail address is unknown, so that an unknown address takes as long to
// refuse as a wrong password and the answer time does not tell which one it was.
const QByteArray &decoyHash(PasswordHasher::Cost cost)
{
    // The decoy hashes random text that is discarded, so no client knows it. Login also refuses
    // any match against it through its `known` flag. Each cost keeps its own decoy, built once on
    // first use, so the decoy costs as much to check as the real hashes stored at that cost.
    static const auto make = [](PasswordHasher::Cost cost) {
        return PasswordHasher::hash(QString::fromLatin1(Crypto::randomBytes(16).toHex()), cost);
    };
    if (cost == PasswordHasher::Cost::Minimal) {
        static const QByteArray minimal = make(cost);
        return minimal;
    }
    static const QByteArray interactive = make(cost);
    return interactive;
}

QString validFor(qint64 ms)
{
    // Integer division by 3 600 000: 86 400 000 ms gives "24 horas", 3 600 000 gives "1 hora", and
    // anything under an hour gives "0 horas".
    const qint64 hours = ms / (60 * 60 * 1000);
    return hours == 1 ? QStringLiteral("1 hora") : QStringLiteral("%1 horas").arg(hours);
}

MailOutbox::Mail verificationMail(const UserRecord &user, const QString &token, qint64 lifetimeMs)
{
    // The app path is built first and the full link from it. The link goes into the body text, and
    // both are passed as the mail's last two fields.
    const QString path = QStringLiteral("/verify-email/") + token;
    const QString link = QStringLiteral("marevo:/") + path;
    return {QStringLiteral("verify-email"), user.email, QStringLiteral("Verifica tu correo electrónico"),
        QStringLiteral("Hola, %1:\n\nGracias por crear tu cuenta en Marevo. Para verificar tu correo "
                       "electrónico, abre este enlace:\n\n%2\n\nEl enlace vence en %3. Si no creaste esta "
                       "cuenta, puedes ignorar este mensaje.\n")
            .arg(user.firstName, link, validFor(lifetimeMs)),
        link, path};
}

MailOutbox::Mail resetMail(const UserRecord &user, const QString &token, qint64 lifetimeMs)
{
    // Same shape as the verification mail, with the reset path and its own lifetime in the text.
    const QString path = QStringLiteral("/reset-password/") + token;
    const QString link = QStringLiteral("marevo:/") + path;
    return {QStringLiteral("reset-password"), user.email, QStringLiteral("Restablece tu contraseña"),
        QStringLiteral("Hola, %1:\n\nRecibimos una solicitud para restablecer la contraseña de tu cuenta de "
                       "Marevo. Para elegir una nueva contraseña, abre este enlace:\n\n%2\n\nEl enlace vence "
                       "en %3 y solo puede usarse una vez. Si no lo solicitaste, ignora este mensaje: tu "
                       "contraseña no cambiará.\n")
            .arg(user.firstName, link, validFor(lifetimeMs)),
        link, path};
}

} // namespace

template<typename Work, typename Finish> ApiResponse AuthModule::answerAfter(Work work, Finish finish)
{
    // QtConcurrent::run runs `work` on Qt's global thread pool. then(&m_thread, ...) queues
    // `finish` to m_thread's thread and drops it if m_thread is destroyed first.
    // ApiResponse::later is handed the resulting future.
    return ApiResponse::later(QtConcurrent::run(std::move(work)).then(&m_thread, std::move(finish)));
}

// POST /api/auth/register {firstName, lastName, email, password}: a new account, signed in at
// once, with its e-mail address still to be verified.
ApiResponse AuthModule::registerAccount(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    // The four fields are all read and checked before refusal() is asked, so a refusal is only
    // returned after every field has been looked at.
    RequestBody body(request, RequestBody::accountFormStatus);
    const QString firstName = body.text(QStringLiteral("firstName")).check(AccountFieldRules::firstNameError);
    const QString lastName = body.text(QStringLiteral("lastName")).check(AccountFieldRules::lastNameError);
    const QString email = body.text(QStringLiteral("email")).check(AccountFieldRules::emailError);
    const QString password = body.text(QStringLiteral("password")).check(AccountFieldRules::newPasswordError);
    if (auto refusal = body.refusal())
        return *refusal;
    // This early check saves a password hash when the address is already taken. The transaction
    // below checks again, because another registration can take the address while the hash is
    // being computed.
    if (s.users.findByEmail(email))
        return ApiResponse::error(409, emailTaken);

    // Only the plain password and the configured cost go to the worker thread; everything that
    // touches the database waits for the continuation.
    return answerAfter(
        [password, cost = s.config.passwordCost] { return PasswordHasher::hash(password, cost); },
        [this, firstName, lastName, email](const QByteArray &hash) {
            const ServiceContext &s = *m_context;
            const qint64 now = s.clock();
            UserRecord user;
            // A fresh random UUID without braces becomes the account id. The role is always
            // "user", and the address starts unverified.
            user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            user.email = email;
            user.firstName = firstName;
            user.lastName = lastName;
            user.role = QStringLiteral("user");
            user.emailVerified = false;
            user.createdAt = now;

            // The steps run in one transaction: re-check the address, insert the user, issue a
            // verification token, queue the mail, start a session. Returning nullopt means the
            // address was taken during hashing, and it ends in the same 409 as the early check.
            const auto issued = s.db.transaction([&]() -> std::optional<TokenStore::Issued> {
                if (s.users.findByEmail(email))
                    return std::nullopt;
                s.users.insert(user, hash, now);
                const QString token = m_accountTokens->issue(user.id, Purpose::VerifyEmail);
                s.outbox.write(
                    verificationMail(user, token, m_accountTokens->lifetimeMs(Purpose::VerifyEmail)));
                return s.tokens.startSession(user.id);
            });
            if (!issued)
                return ApiResponse::error(409, emailTaken);
            // The answer is built from the stored row, read back by id, not from the local record.
            return authAnswer(*issued, *s.users.findById(user.id), 201);
        });
}

// POST /api/auth/login {email, password}. The refusal never says which of the two was wrong.
ApiResponse AuthModule::login(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    RequestBody body(request, RequestBody::accountFormStatus);
    // Only required here: a malformed address is one more unknown account.
    const QString email = body.text(QStringLiteral("email")).check([](const QString &text) {
        return text.isEmpty() ? AccountFieldRules::emailError(text) : QString();
    });
    const QString password
        = body.text(QStringLiteral("password")).check(AccountFieldRules::passwordRequiredError);
    if (auto refusal = body.refusal())
        return *refusal;

    const QString address = clientAddress(request);
    // The throttle is asked before any lookup or hashing, so a blocked client spends no hashing
    // time and gets 429.
    if (m_throttle->isBlocked(email, address))
        return ApiResponse::error(429, tooManyAttempts);

    const auto user = s.users.findByEmail(email);
    const auto hash = user ? s.users.passwordHash(user->id) : std::nullopt;
    // An unknown account is checked against a decoy, so both take the same time.
    const QByteArray stored = hash ? *hash : decoyHash(s.config.passwordCost);
    return answerAfter([stored, password] { return PasswordHasher::verify(stored, password); },
        [this, user, known = hash.has_value(), email, address](bool passwordMatches) {
            const ServiceContext &s = *m_context;
            if (!user || !known || !passwordMatches) {
                // Each failure counts against both the normalized e-mail and the client address.
                m_throttle->recordFailure(email, address);
                return ApiResponse::error(401, invalidCredentials);
            }
            // The account's count is cleared as soon as the password matches, before the active
            // check. A disabled account with the right password therefore answers 403, not 401.
            m_throttle->clearAccount(email);
            if (!user->isActive)
                return ApiResponse::error(403, AuthGuard::accountDisabled);
            // Each successful sign-in starts a new session, so earlier sessions of the user stay
            // alive.
            return authAnswer(s.tokens.startSession(user->id), *user);
        });
}

// POST /api/auth/logout: ends the session of the bearer token, refresh token included. The
// client forgets its tokens whatever the answer, so a session that is already over (or no
// token at all) is a success too.
ApiResponse AuthModule::logout(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    // sessionIssuingAccessToken does not test expiry, so an access token that has expired but is
    // still stored can still end its session. Ending the session deletes its row, which takes the
    // refresh token with it.
    if (const auto session = s.tokens.sessionIssuingAccessToken(request.bearerToken()))
        s.tokens.endSession(session->sessionId);
    return ApiResponse::noContent();
}

// POST /api/auth/forgot-password {email}: the same answer whether or not the account exists.
ApiResponse AuthModule::forgotPassword(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    RequestBody body(request, RequestBody::accountFormStatus);
    const QString email = body.text(QStringLiteral("email")).check(AccountFieldRules::emailError);
    if (auto refusal = body.refusal())
        return *refusal;
    // For an unknown address nothing is issued or mailed, but the answer is the same message.
    if (const auto user = s.users.findByEmail(email)) {
        // The token and its mail are written together: if queueing the mail fails, no token is
        // left behind.
        s.db.transaction([&] {
            const QString token = m_accountTokens->issue(user->id, Purpose::ResetPassword);
            s.outbox.write(resetMail(*user, token, m_accountTokens->lifetimeMs(Purpose::ResetPassword)));
        });
    }
    return message(resetRequested);
}

// POST /api/auth/reset-password {token, password}: a new password through a mailed link. Every
// reset link of the account and every session but the one asking end with it.
ApiResponse AuthModule::resetPassword(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    RequestBody body(request, RequestBody::accountFormStatus);
    // The token is not checked as a field. An empty or unknown token fails at the lookup below
    // with resetLinkInvalid.
    const QString token = body.text(QStringLiteral("token"));
    TextField password = body.text(QStringLiteral("password"));
    if (auto refusal = body.refusal())
        return *refusal;
    // The token is only looked up here. It is consumed later, inside the transaction that stores
    // the new hash.
    const auto userId = m_accountTokens->peek(token, Purpose::ResetPassword);
    const auto user = userId ? s.users.findById(*userId) : std::nullopt;
    if (!user)
        return ApiResponse::error(400, resetLinkInvalid);
    // The link first, then the new password: the order the client has always been answered in.
    password.check(AccountFieldRules::newPasswordError);
    if (auto refusal = body.refusal())
        return *refusal;

    // If the request carries a live access token of this same user, that session survives the
    // reset. Otherwise keepSession is empty and every session of the user ends.
    const auto asking = s.tokens.sessionForAccessToken(request.bearerToken());
    const QString keepSession = asking && asking->userId == user->id ? asking->sessionId : QString();
    // QString(password) takes the field's text. Only the new password and the cost go to the
    // worker thread.
    return answerAfter([newPassword = QString(password),
                           cost = s.config.passwordCost] { return PasswordHasher::hash(newPassword, cost); },
        [this, token, user, keepSession](const QByteArray &hash) {
            const ServiceContext &s = *m_context;
            const bool changed = s.db.transaction([&] {
                // The token is consumed inside the transaction, so if two resets race with one
                // link, only the first to commit changes the password. The other answers 400 after
                // having hashed.
                if (!m_accountTokens->consume(token, Purpose::ResetPassword))
                    return false;
                s.users.setPasswordHash(user->id, hash, s.clock());
                // All other reset links of the account are revoked as well, so an older mail
                // cannot reset the password a second time.
                m_accountTokens->revokeAll(user->id, Purpose::ResetPassword);
                s.tokens.endUserSessions(user->id, keepSession);
                return true;
            });
            if (!changed)
                return ApiResponse::error(400, resetLinkInvalid);
            // Whoever holds the link owns the mailbox: earlier guesses need not lock them out.
            m_throttle->clearAccount(user->email);
            return message(passwordChanged);
        });
}

// GET /api/auth/verify-email/{token}: works once.
ApiResponse AuthModule::verifyEmail(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    // The token comes from the {token} segment of the route path.
    const QString token = request.param(QStringLiteral("token"));
    // Consuming the token and marking the address verified happen together. A second visit with
    // the same link finds nothing to consume and answers 400.
    const bool verified = s.db.transaction([&] {
        const auto userId = m_accountTokens->consume(token, Purpose::VerifyEmail);
        if (userId)
            s.users.setEmailVerified(*userId, s.clock());
        return userId.has_value();
    });
    if (!verified)
        return ApiResponse::error(400, verifyLinkInvalid);
    return message(emailVerified);
}

// POST /api/auth/refresh, in the two forms the client sends: `{refreshToken}` (renewal after a
// 401) or no body with a bearer access token (start-up restore). Both rotate the session's
// refresh token.
ApiResponse AuthModule::refresh(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    // A request with no body reads refreshToken as empty text, which selects the bearer-token form
    // below.
    RequestBody body(request, RequestBody::accountFormStatus);
    const QString refreshToken = body.text(QStringLiteral("refreshToken"));
    if (auto refusal = body.refusal())
        return *refusal;
    std::optional<TokenStore::Session> session;
    // When both a refresh token and a bearer token are sent, the refresh token wins.
    if (!refreshToken.isEmpty())
        session = s.tokens.sessionForRefreshToken(refreshToken);
    else if (!request.bearerToken().isEmpty())
        session = s.tokens.sessionForAccessToken(request.bearerToken());
    if (!session)
        return ApiRouter::unauthorized(AuthGuard::sessionExpired);

    const auto user = s.users.findById(session->userId);
    // A deleted or disabled owner ends the session, so the same token cannot be retried. The
    // message says which of the two cases it was.
    if (!user || !user->isActive) {
        s.tokens.endSession(session->sessionId);
        return ApiRouter::unauthorized(user ? AuthGuard::accountDisabled : AuthGuard::sessionExpired);
    }
    // renewSession checks the refresh expiry itself. A session found through a live access token
    // whose refresh token has already expired is answered 401 here.
    const auto issued = s.tokens.renewSession(session->sessionId);
    if (!issued)
        return ApiRouter::unauthorized(AuthGuard::sessionExpired);
    return authAnswer(*issued, *user);
}

AuthModule::AuthModule() = default;
AuthModule::~AuthModule() = default;

void AuthModule::install(ApiRouter &router, const ServiceContext &context)
{
    // The context pointer is kept for the handlers, which run after install returns, so the
    // context must outlive the module's routes.
    m_context = &context;
    const ServiceConfig &config = context.config;
    // Verification and reset tokens get their separate lifetimes from configuration. The throttle
    // gets one window and separate limits per account and per address.
    m_accountTokens = std::make_unique<AccountTokens>(
        context.db, context.clock, config.emailVerificationTtlMs, config.passwordResetTtlMs);
    m_throttle = std::make_unique<SignInThrottle>(context.clock, config.signInWindowMs,
        config.signInFailuresPerAccount, config.signInFailuresPerAddress);

    // Signing in is what these are for; logout and refresh read the tokens they are given.
    const RouteOptions anyone {.access = RouteAccess::anyone()};
    // Every route, logout and refresh included, is open to anyone. Logout and refresh take their
    // authority from the tokens in the request itself.
    router.post(QStringLiteral("/api/auth/register"), handler(&AuthModule::registerAccount), anyone);
    router.post(QStringLiteral("/api/auth/login"), handler(&AuthModule::login), anyone);
    router.post(QStringLiteral("/api/auth/logout"), handler(&AuthModule::logout), anyone);
    router.post(QStringLiteral("/api/auth/refresh"), handler(&AuthModule::refresh), anyone);
    router.post(QStringLiteral("/api/auth/forgot-password"), handler(&AuthModule::forgotPassword), anyone);
    router.post(QStringLiteral("/api/auth/reset-password"), handler(&AuthModule::resetPassword), anyone);
    router.get(QStringLiteral("/api/auth/verify-email/{token}"), handler(&AuthModule::verifyEmail), anyone);
}

void AuthModule::seed(SeedContext &context)
{
    // Seeding the demo accounts is delegated to AccountsSeed::run.
    AccountsSeed::run(context);
}
