#pragma once

#include <QMap>
#include <QString>

namespace marevo::auth {

// The one e-mail rule of every e-mail field.
bool isValidEmail(const QString &email);

// The first message of each field that breaks a rule; empty when the form is valid.
// Keys: firstName, lastName, email, password, confirmPassword.
QMap<QString, QString> validateLogin(const QString &email, const QString &password);
QMap<QString, QString> validateRegister(const QString &firstName, const QString &lastName,
    const QString &email, const QString &password, const QString &confirmPassword);
QMap<QString, QString> validateForgot(const QString &email);
QMap<QString, QString> validateReset(const QString &password, const QString &confirmPassword);

} // namespace marevo::auth
