#pragma once

#include <QString>

namespace marevo::rules {

// The rules of the account forms (sign-up, sign-in, password recovery), applied by the client
// before it sends and by the service when it receives, with the same Spanish texts. Each check
// returns the first text that applies, or an empty text.
struct AccountFieldRules
{
    static constexpr int MaxNameLength = 100;
    static constexpr int MinPasswordLength = 8;
    // Bounds what a sign-up stores and hashes; far above any password a person types.
    static constexpr int MaxPasswordLength = 256;

    static bool isEmail(const QString &text);

    static QString firstNameError(const QString &firstName);
    static QString lastNameError(const QString &lastName);
    static QString emailError(const QString &email);
    // A new password (sign-up, reset).
    static QString newPasswordError(const QString &password);
    // The password of a sign-in: only required.
    static QString passwordRequiredError(const QString &password);
};

} // namespace marevo::rules
