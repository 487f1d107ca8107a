/*
 * Starts the verify request whenever the token property changes. The state goes to Loading at
 * once, then to Success, or to Error with a message, when the request ends. A ticket taken at the
 * start lets only the newest request write its result.
 */
#include "EmailVerification.h"
#include "Async.h"

#include "ApiClient.h"
#include "ErrorMessages.h"

#include <QPointer>
#include <QUrl>

EmailVerification::EmailVerification(QObject *parent)
    : QObject(parent)
{
}

void EmailVerification::setToken(const QString &token)
{
    if (token == m_token)
        return;
    m_token = token;
    emit tokenChanged();
    m_state = Loading;
    m_message.clear();
    emit stateChanged();
    // An empty token resets the state to Loading and sends no request.
    if (!token.isEmpty())
        verify(token);
}

QCoro::Task<> EmailVerification::verify(QString token)
{
    const auto ticket = m_verification.next();
    const QString path
        = QStringLiteral("/api/auth/verify-email/") + QString::fromUtf8(QUrl::toPercentEncoding(token));
    State result = Success;
    QString message;
    try {
        co_await ApiClient::instance()->get(path);
    } catch (...) {
        result = Error;
        message = marevo::client::errorText(std::current_exception(),
            QStringLiteral(
                "Ocurrió un error al verificar tu correo electrónico. Intenta de nuevo más tarde."),
            marevo::client::BareStatus::TableText);
    }
    // A result for a screen that was left, or for an older token, is dropped.
    if (!ticket)
        co_return;
    m_state = result;
    m_message = message;
    emit stateChanged();
}
