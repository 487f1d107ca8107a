/*
 * Runs the password form. Submit checks the three fields with passwordError, then send issues the
 * PATCH with the current and new passwords. Send clears the fields on success and reports either
 * outcome through setMessage, while m_saving blocks a second submit during the request.
 */
#include "PasswordEditor.h"

#include "ApiClient.h"
#include "Async.h"
#include "ProfileRules.h"

using namespace marevo::shell::profile;

PasswordEditor::PasswordEditor(QObject *parent)
    : QObject(parent)
{
}

void PasswordEditor::setMessage(const QString &text, bool isError)
{
    m_message = text;
    m_messageIsError = isError;
    emit stateChanged();
}

void PasswordEditor::submit()
{
    // A submit while a request is pending is dropped without a message.
    if (m_saving)
        return;
    const QString error = passwordError(m_current, m_new, m_confirm);
    if (!error.isEmpty()) {
        setMessage(error, true);
        return;
    }
    const QJsonObject body {
        {QStringLiteral("currentPassword"), m_current}, {QStringLiteral("newPassword"), m_new}};
    m_saving = true;
    // Clears any earlier message before the request, so an old error does not stay up while
    // saving.
    setMessage({}, false);
    send(body);
}

QCoro::Task<> PasswordEditor::send(QJsonObject body)
{
    const auto alive = marevo::stillAlive(this);
    bool ok = true;
    try {
        co_await ApiClient::instance()->patch(QStringLiteral("/api/users/me/password"), body);
    } catch (...) {
        ok = false;
    }
    // The editor may have been destroyed during the await; touching members then would be invalid.
    if (!alive)
        co_return;
    // Cleared before setMessage, so its stateChanged also carries the new isSaving.
    m_saving = false;
    if (ok) {
        m_current.clear();
        m_new.clear();
        m_confirm.clear();
        emit fieldsChanged();
        setMessage(QStringLiteral("Contrasena actualizada correctamente"), false);
    } else {
        setMessage(QStringLiteral("No se pudo cambiar la contrasena. Verifica tu contrasena actual."), true);
    }
}
