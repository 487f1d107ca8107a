#pragma once

#include <QString>

// The rules account forms follow, the same the desktop client applies before sending, with
// the same Spanish texts. Each check returns the first message that applies, or an empty text.
class AccountRules
{
public:
    static constexpr int MaxNameLength = 100;
    static constexpr int MinPasswordLength = 8;

    static bool isEmail(const QString &text);

    static QString firstNameError(const QString &firstName);
    static QString lastNameError(const QString &lastName);
    static QString emailError(const QString &email);
    static QString passwordError(const QString &password);
};
