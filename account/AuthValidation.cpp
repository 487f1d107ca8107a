#include "AuthValidation.h"

#include <QRegularExpression>

namespace marevo::auth {

namespace {

void emailRules(QMap<QString, QString> &errors, const QString &email)
{
    if (email.isEmpty())
        errors.insert(QStringLiteral("email"), QStringLiteral("El correo electrónico es obligatorio"));
    else if (!isValidEmail(email))
        errors.insert(QStringLiteral("email"), QStringLiteral("Ingresa un correo electrónico válido"));
}

void newPasswordRules(QMap<QString, QString> &errors, const QString &password, const QString &confirm)
{
    if (password.size() < 8)
        errors.insert(
            QStringLiteral("password"), QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
    if (confirm.isEmpty())
        errors.insert(QStringLiteral("confirmPassword"), QStringLiteral("Confirma tu contraseña"));
    else if (password != confirm)
        errors.insert(QStringLiteral("confirmPassword"), QStringLiteral("Las contraseñas no coinciden"));
}

void nameRules(QMap<QString, QString> &errors, const QString &key, const QString &value,
    const QString &required, const QString &tooLong)
{
    if (value.isEmpty())
        errors.insert(key, required);
    else if (value.size() > 100)
        errors.insert(key, tooLong);
}

} // namespace

bool isValidEmail(const QString &email)
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^(?!\.)(?!.*\.\.)([A-Z0-9_'+\-\.]*)[A-Z0-9_+-]@([A-Z0-9][A-Z0-9\-]*\.)+[A-Z]{2,}\z)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(email).hasMatch();
}

QMap<QString, QString> validateLogin(const QString &email, const QString &password)
{
    QMap<QString, QString> errors;
    emailRules(errors, email);
    if (password.isEmpty())
        errors.insert(QStringLiteral("password"), QStringLiteral("La contraseña es obligatoria"));
    return errors;
}

QMap<QString, QString> validateRegister(const QString &firstName, const QString &lastName,
    const QString &email, const QString &password, const QString &confirmPassword)
{
    QMap<QString, QString> errors;
    nameRules(errors, QStringLiteral("firstName"), firstName, QStringLiteral("El nombre es obligatorio"),
        QStringLiteral("El nombre no puede exceder 100 caracteres"));
    nameRules(errors, QStringLiteral("lastName"), lastName, QStringLiteral("El apellido es obligatorio"),
        QStringLiteral("El apellido no puede exceder 100 caracteres"));
    emailRules(errors, email);
    newPasswordRules(errors, password, confirmPassword);
    return errors;
}

QMap<QString, QString> validateForgot(const QString &email)
{
    QMap<QString, QString> errors;
    emailRules(errors, email);
    return errors;
}

QMap<QString, QString> validateReset(const QString &password, const QString &confirmPassword)
{
    QMap<QString, QString> errors;
    newPasswordRules(errors, password, confirmPassword);
    return errors;
}

} // namespace marevo::auth
