#include "UsersModule.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "auth/PasswordHasher.h"
#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "core/RequestBody.h"
#include "core/ServiceConfig.h"
#include "db/Database.h"
#include "rules/AccountFieldRules.h"

#include <optional>

namespace {

using marevo::rules::AccountFieldRules;

const QString invalidData = QStringLiteral("Datos no válidos");
const QString phoneTooLong = QStringLiteral("El teléfono no puede exceder 30 caracteres");
const QString bioTooLong = QStringLiteral("La biografía no puede exceder 500 caracteres");
const QString currentPasswordRequired = QStringLiteral("La contraseña actual es obligatoria");
const QString currentPasswordWrong = QStringLiteral("La contraseña actual no es correcta");

constexpr qsizetype MaxPhoneLength = 30;
// UTF-16 code units, as the client's editor counts them.
constexpr qsizetype MaxBioLength = 500;

// Another JSON type than text (null included, unless the field is nullable) is refused as
// such before the field's own rules, which would otherwise read it as an empty text.
TextField &typed(TextField &field)
{
    field.isPresent();
    return field;
}

// A name member: trimmed and checked by the account rules when sent; none when left out.
std::optional<QString> nameChange(RequestBody &body, const QString &member, QString (*rule)(const QString &))
{
    TextField field = body.text(member, invalidData);
    if (!typed(field).isPresent())
        return std::nullopt;
    return field.trimmed().check(rule).value();
}

// An optional text member: left out keeps the stored value (none here); null or blank after
// trimming clears it (an empty text here).
std::optional<QString> optionalTextChange(const ApiRequest &request, RequestBody &body, const QString &member,
    qsizetype maxLength, const QString &tooLong)
{
    TextField field = body.text(member, invalidData);
    const QString value = field.nullable().trimmed().max(maxLength, tooLong).value();
    if (!request.jsonObject().contains(member))
        return std::nullopt;
    return value;
}

} // namespace

void UsersModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_context = &context;
    // Each account reads and changes only its own record: signed in is all these need.
    const RouteOptions signedIn {.access = RouteAccess::signedIn()};
    router.get(QStringLiteral("/api/users/me"), handler(&UsersModule::me), signedIn);
    router.patch(QStringLiteral("/api/users/me"), handler(&UsersModule::updateMe), signedIn);
    router.patch(QStringLiteral("/api/users/me/password"), handler(&UsersModule::changePassword), signedIn);
}

// GET /api/users/me: the profile record; the router has already loaded the user.
ApiResponse UsersModule::me(ApiRequest &request)
{
    return ApiResponse::data(request.user().toJson());
}

// PATCH /api/users/me {firstName?, lastName?, phone?, bio?}: a member left out keeps its value,
// so a form that never saw a value cannot erase it. Answers the record as GET does.
ApiResponse UsersModule::updateMe(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    RequestBody body(request, RequestBody::accountFormStatus);
    const auto firstName = nameChange(body, QStringLiteral("firstName"), &AccountFieldRules::firstNameError);
    const auto lastName = nameChange(body, QStringLiteral("lastName"), &AccountFieldRules::lastNameError);
    const auto phone
        = optionalTextChange(request, body, QStringLiteral("phone"), MaxPhoneLength, phoneTooLong);
    const auto bio = optionalTextChange(request, body, QStringLiteral("bio"), MaxBioLength, bioTooLong);
    if (auto refusal = body.refusal())
        return *refusal;

    UserRecord user = request.user();
    user.firstName = firstName.value_or(user.firstName);
    user.lastName = lastName.value_or(user.lastName);
    user.phone = phone.value_or(user.phone);
    user.bio = bio.value_or(user.bio);
    s.users.updateProfile(user, s.clock());
    return ApiResponse::data(s.users.findById(user.id).value_or(user).toJson());
}

// PATCH /api/users/me/password {currentPassword, newPassword}: 204. A wrong current password is a
// 400, never a 401: the client answers a 401 by renewing the session and repeating the request.
// As a reset does, the change ends every other session of the account.
ApiResponse UsersModule::changePassword(ApiRequest &request)
{
    const ServiceContext &s = *m_context;
    RequestBody body(request, RequestBody::accountFormStatus);
    TextField currentField = body.text(QStringLiteral("currentPassword"), invalidData);
    const QString currentPassword = typed(currentField).required(currentPasswordRequired);
    TextField newField = body.text(QStringLiteral("newPassword"), invalidData);
    const QString newPassword = typed(newField).check(AccountFieldRules::newPasswordError);
    if (auto refusal = body.refusal())
        return *refusal;

    const QString userId = request.user().id;
    const auto stored = s.users.passwordHash(userId);
    if (!stored)
        return ApiResponse::error(400, currentPasswordWrong);
    const auto asking = s.tokens.sessionForAccessToken(request.bearerToken());
    const QString keepSession = asking ? asking->sessionId : QString();

    // Both hashing steps are slow on purpose: a worker thread does them, the rest runs here.
    auto work = [stored = *stored, currentPassword, newPassword,
                    cost = s.config.passwordCost]() -> std::optional<QByteArray> {
        if (!PasswordHasher::verify(stored, currentPassword))
            return std::nullopt;
        return PasswordHasher::hash(newPassword, cost);
    };
    auto finish = [this, userId, keepSession](const std::optional<QByteArray> &hash) {
        const ServiceContext &s = *m_context;
        if (!hash)
            return ApiResponse::error(400, currentPasswordWrong);
        s.db.transaction([&] {
            s.users.setPasswordHash(userId, *hash, s.clock());
            s.tokens.endUserSessions(userId, keepSession);
        });
        return ApiResponse::noContent();
    };
    return ApiResponse::later(QtConcurrent::run(std::move(work)).then(&m_thread, std::move(finish)));
}
