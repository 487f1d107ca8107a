/*
 * Builds each form's error map from the shared field rules and keeps at most one message per key.
 * An empty message from a rule means the field passed. Login uses the required-password rule.
 * Register and reset use the new-password rule and add a confirmation check, and register also
 * checks both names.
 */
#include "AuthValidation.h"

#include "rules/AccountFieldRules.h"

namespace marevo::auth {

namespace {

using marevo::rules::AccountFieldRules;

void insertError(QMap<QString, QString> &errors, const QString &key, const QString &error)
{
    // Passing fields are kept out of the map, so an empty map means the form is valid.
    if (!error.isEmpty())
        errors.insert(key, error);
}

void emailRules(QMap<QString, QString> &errors, const QString &email)
{
    insertError(errors, QStringLiteral("email"), AccountFieldRules::emailError(email));
}

void newPasswordRules(QMap<QString, QString> &errors, const QString &password, const QString &confirm)
{
    insertError(errors, QStringLiteral("password"), AccountFieldRules::newPasswordError(password));
    // The empty check comes first. With password "abc" and an empty confirmation, the field gets
    // "Confirma tu contraseña", not the mismatch message. The confirmation is checked even when
    // the password itself failed its rule.
    if (confirm.isEmpty())
        errors.insert(QStringLiteral("confirmPassword"), QStringLiteral("Confirma tu contraseña"));
    else if (password != confirm)
        errors.insert(QStringLiteral("confirmPassword"), QStringLiteral("Las contraseñas no coinciden"));
}

} // namespace

bool isValidEmail(const QString &email)
{
    // Every e-mail field goes through this one rule, so the forms cannot disagree on what an
    // address is.
    return AccountFieldRules::isEmail(email);
}

QMap<QString, QString> validateLogin(const QString &email, const QString &password)
{
    QMap<QString, QString> errors;
    emailRules(errors, email);
    insertError(errors, QStringLiteral("password"), AccountFieldRules::passwordRequiredError(password));
    return errors;
}

QMap<QString, QString> validateRegister(const QString &firstName, const QString &lastName,
    const QString &email, const QString &password, const QString &confirmPassword)
{
    QMap<QString, QString> errors;
    insertError(errors, QStringLiteral("firstName"), AccountFieldRules::firstNameError(firstName));
    insertError(errors, QStringLiteral("lastName"), AccountFieldRules::lastNameError(lastName));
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
