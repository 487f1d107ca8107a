/*
 * Each check tests its conditions in a fixed order and returns the Spanish text of the first one
 * that fails, or an empty string when the value passes. Only the email check looks past emptiness
 * and length, and it does so through one regular expression compiled on first use.
 */
#include "AccountFieldRules.h"

#include <QRegularExpression>

namespace marevo::rules {

bool AccountFieldRules::isEmail(const QString &text)
{
    // \z, not $: "$" also matches before a final line break.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^(?!\.)(?!.*\.\.)([A-Z0-9_'+\-\.]*)[A-Z0-9_+-]@([A-Z0-9][A-Z0-9\-]*\.)+[A-Z]{2,}\z)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

QString AccountFieldRules::firstNameError(const QString &firstName)
{
    if (firstName.isEmpty())
        return QStringLiteral("El nombre es obligatorio");
    if (firstName.size() > MaxNameLength)
        return QStringLiteral("El nombre no puede exceder 100 caracteres");
    return {};
}

QString AccountFieldRules::lastNameError(const QString &lastName)
{
    if (lastName.isEmpty())
        return QStringLiteral("El apellido es obligatorio");
    if (lastName.size() > MaxNameLength)
        return QStringLiteral("El apellido no puede exceder 100 caracteres");
    return {};
}

QString AccountFieldRules::emailError(const QString &email)
{
    if (email.isEmpty())
        return QStringLiteral("El correo electrónico es obligatorio");
    // Emptiness is tested before the pattern, so an empty field reads "obligatorio" and not
    // "válido".
    if (!isEmail(email))
        return QStringLiteral("Ingresa un correo electrónico válido");
    return {};
}

QString AccountFieldRules::newPasswordError(const QString &password)
{
    // No separate empty test is made here. An empty password has size 0, below 8, so it gets the
    // minimum-length text. Lengths count UTF-16 units: exactly 8 or 256 passes.
    if (password.size() < MinPasswordLength)
        return QStringLiteral("La contraseña debe tener al menos 8 caracteres");
    if (password.size() > MaxPasswordLength)
        return QStringLiteral("La contraseña no puede exceder 256 caracteres");
    return {};
}

QString AccountFieldRules::passwordRequiredError(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("La contraseña es obligatoria");
    return {};
}

} // namespace marevo::rules
