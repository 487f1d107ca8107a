/*
 * Checks the fields of account forms and returns a Spanish message for the first rule a field
 * breaks, or an empty string when it passes.
 */
#include "AccountRules.h"

#include <QRegularExpression>

bool AccountRules::isEmail(const QString &text)
{
    // Anchored once more because "$" alone also matches before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(
            R"(^(?!\.)(?!.*\.\.)([A-Z0-9_'+\-\.]*)[A-Z0-9_+-]@([A-Z0-9][A-Z0-9\-]*\.)+[A-Z]{2,}$)")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

QString AccountRules::firstNameError(const QString &firstName)
{
    if (firstName.isEmpty())
        return QStringLiteral("El nombre es obligatorio");
    // The length is counted in UTF-16 code units, as QString::size counts them.
    if (firstName.size() > MaxNameLength)
        return QStringLiteral("El nombre no puede exceder 100 caracteres");
    return {};
}

QString AccountRules::lastNameError(const QString &lastName)
{
    if (lastName.isEmpty())
        return QStringLiteral("El apellido es obligatorio");
    if (lastName.size() > MaxNameLength)
        return QStringLiteral("El apellido no puede exceder 100 caracteres");
    return {};
}

QString AccountRules::emailError(const QString &email)
{
    if (email.isEmpty())
        return QStringLiteral("El correo electrónico es obligatorio");
    if (!isEmail(email))
        return QStringLiteral("Ingresa un correo electrónico válido");
    return {};
}

QString AccountRules::passwordError(const QString &password)
{
    // An empty password gets the length message too, since no separate emptiness check exists.
    if (password.size() < MinPasswordLength)
        return QStringLiteral("La contraseña debe tener al menos 8 caracteres");
    return {};
}
