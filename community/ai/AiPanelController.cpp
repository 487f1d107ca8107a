/*
 * Runs the lesson's assistant panel without the shared cache. componentComplete starts one
 * conversation tied to the lesson, and the questions and answers are kept in a local list that is
 * rebuilt into the row model on each append. Starting and sending are coroutines against
 * ApiClient, and every failure becomes one of two fixed messages rather than the service's error.
 * focusInput is emitted when the conversation becomes ready and after every answer or failure.
 */
#include "AiPanelController.h"

#include "AiRules.h"
#include "ApiClient.h"
#include "Async.h"

#include <QJsonObject>

using namespace marevo::community;

namespace {
const QString kStartFailed = QStringLiteral("No se pudo iniciar la conversación. Inténtalo de nuevo.");
const QString kSendFailed = QStringLiteral("No se pudo enviar el mensaje. Inténtalo de nuevo.");
} // namespace

AiPanelController::AiPanelController(QObject *parent)
    : QObject(parent)
    , m_messageRows(RecordListModel::create<AiMessageRow>(this))
{
}

void AiPanelController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
}

void AiPanelController::setLessonId(const QString &id)
{
    if (id == m_lessonId)
        return;
    m_lessonId = id;
    emit addressChanged();
}

// The panel exists while it is open: its conversation starts once, when it is made.
void AiPanelController::componentComplete()
{
    m_complete = true;
    // m_started limits the start to one per object; with no organization at completion, nothing
    // starts here.
    if (!m_started && !m_organizationId.isEmpty()) {
        m_started = true;
        start();
    }
}

QCoro::Task<> AiPanelController::start()
{
    const auto alive = marevo::stillAlive(this);
    const QString path = QStringLiteral("/api/organizations/%1/ai/conversations").arg(m_organizationId);
    const QJsonObject body {{QStringLiteral("lessonId"), m_lessonId}};
    m_starting = true;
    emit stateChanged();
    QString id;
    // Any exception leaves id empty, which produces the start error and keeps ready false.
    try {
        id = (co_await ApiClient::instance()->post(path, body)).toObject().value(u"id").toString();
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_starting = false;
    m_conversationId = id;
    m_error = id.isEmpty() ? kStartFailed : QString();
    emit stateChanged();
    if (!id.isEmpty())
        emit focusInput();
}

void AiPanelController::append(const AiMessage &message)
{
    m_messages.append(message);
    QList<AiMessageRow> rows;
    for (const AiMessage &shown : m_messages)
        rows.append(AiMessageRow::from(shown));
    m_messageRows->setRecords(rows);
}

bool AiPanelController::send(const QString &text)
{
    // The question is trimmed before the check and before it is shown and sent, unlike on the
    // general screen.
    const QString question = text.trimmed();
    // Sending is refused while the conversation is still starting, as well as while an answer is
    // awaited.
    if (!canSend(question, !m_conversationId.isEmpty(), m_sending || m_starting))
        return false;
    append({QStringLiteral("user"), question, nowTimestamp(QDateTime::currentDateTimeUtc())});
    m_error.clear();
    m_sending = true;
    emit stateChanged();
    sendMessage(question);
    return true;
}

QCoro::Task<> AiPanelController::sendMessage(QString text)
{
    const auto alive = marevo::stillAlive(this);
    const QString path = QStringLiteral("/api/organizations/%1/ai/conversations/%2/messages")
                             .arg(m_organizationId, m_conversationId);
    const QJsonObject body {{QStringLiteral("message"), text}};
    std::optional<AiMessage> answer;
    try {
        // Only the assistantMessage part of the reply is used. A reply without it yields an
        // assistant message with empty content, not a failure.
        const QJsonObject reply = (co_await ApiClient::instance()->post(path, body))
                                      .toObject()
                                      .value(u"assistantMessage")
                                      .toObject();
        answer = AiMessage {QStringLiteral("assistant"), reply.value(u"content").toString(),
            reply.value(u"timestamp").toString()};
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_sending = false;
    if (answer)
        append(*answer);
    else
        m_error = kSendFailed;
    emit stateChanged();
    emit focusInput();
}
