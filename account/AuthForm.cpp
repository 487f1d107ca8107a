/*
 * Drives the four account forms. submit validates the fields for the current kind and publishes
 * the per-field messages, and only when there are none does it start the send coroutine. send
 * keeps isSubmitting true while the request runs and turns any thrown error into the form error.
 * On success it sets done and emits succeeded. Editing a field clears that field's message and the
 * form error.
 */
#include "AuthForm.h"
#include "Async.h"

#include "ApiClient.h"
#include "ApiErrors.h"
#include "AuthContext.h"
#include "AuthValidation.h"
#include "ErrorMessages.h"

#include <QJsonObject>
#include <QPointer>

using namespace marevo::auth;

AuthForm::AuthForm(QObject *parent)
    : QObject(parent)
{
}

void AuthForm::edited(const QString &field)
{
    // remove returns how many entries it dropped, so errorsChanged fires only when a visible
    // message actually went away.
    const bool hadField = m_errors.remove(field) > 0;
    const bool hadForm = !m_formError.isEmpty();
    m_formError.clear();
    if (hadField || hadForm)
        emit errorsChanged();
}

void AuthForm::setSubmitting(bool on)
{
    if (on != m_submitting) {
        m_submitting = on;
        emit submittingChanged();
    }
}

bool AuthForm::submit()
{
    // A second submit while a request is in flight is refused and leaves the errors as they are,
    // so a double click sends only once.
    if (m_submitting)
        return false;
    QMap<QString, QString> errors;
    switch (m_kind) {
    case Login:
        errors = validateLogin(m_email, m_password);
        break;
    case Register:
        errors = validateRegister(m_firstName, m_lastName, m_email, m_password, m_confirmPassword);
        break;
    case ForgotPassword:
        errors = validateForgot(m_email);
        break;
    case ResetPassword:
        errors = validateReset(m_password, m_confirmPassword);
        break;
    }
    // The errors are replaced as a whole and errorsChanged is emitted even for a valid form, so
    // messages and the form error from an earlier attempt disappear.
    m_errors.clear();
    for (auto it = errors.begin(); it != errors.end(); ++it)
        m_errors.insert(it.key(), it.value());
    m_formError.clear();
    emit errorsChanged();
    if (!errors.isEmpty())
        return false;
    // The task is not awaited, so submit returns true before the request ends; its outcome arrives
    // later through the signals.
    send();
    return true;
}

QCoro::Task<> AuthForm::send()
{
    // This is taken before the first co_await. If the form is destroyed while the request is
    // pending, the code after it then touches no members.
    const auto alive = marevo::stillAlive(this);
    setSubmitting(true);
    QString failure;
    try {
        switch (m_kind) {
        case Login:
            co_await AuthContext::instance()->signIn(m_email, m_password);
            break;
        case Register:
            co_await AuthContext::instance()->registerUser(m_firstName, m_lastName, m_email, m_password);
            break;
        case ForgotPassword: {
            const QString path = QStringLiteral("/api/auth/forgot-password");
            const QJsonObject body {{u"email"_qs, m_email}};
            co_await ApiClient::instance()->post(path, body);
            break;
        }
        case ResetPassword: {
            const QString path = QStringLiteral("/api/auth/reset-password");
            const QJsonObject body {{u"token"_qs, m_token}, {u"password"_qs, m_password}};
            co_await ApiClient::instance()->post(path, body);
            break;
        }
        }
    } catch (...) {
        failure = marevo::client::errorText(std::current_exception(),
            QStringLiteral("Ocurrió un error inesperado. Intenta de nuevo más tarde."),
            marevo::client::BareStatus::TableText);
    }
    if (!alive)
        co_return; // the screen was left
    setSubmitting(false);
    if (!failure.isEmpty()) {
        m_formError = failure;
        emit errorsChanged();
        co_return;
    }
    m_done = true;
    emit doneChanged();
    emit succeeded();
}
