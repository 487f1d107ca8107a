/*
 * Drives the general assistant screen. Two Query objects fetch the conversation list and the open
 * conversation by cache key, and each state change of either rebuilds its row model. Creating,
 * removing and sending call ApiClient in coroutines, then write into or invalidate QueryCache
 * entries under the same keys. Questions the service has not yet reflected live in m_local and are
 * appended after the fetched messages. The queries stay disabled until componentComplete applies
 * the organization; open() and a change of organization reset the local messages and the error.
 */
#include "AiAssistantController.h"

#include "ApiClient.h"
#include "Async.h"
#include "ErrorMessages.h"
#include "Query.h"
#include "QueryCache.h"

#include <QJsonObject>

using namespace marevo::community;

AiAssistantController::AiAssistantController(QObject *parent)
    : QObject(parent)
    , m_list(new Query(this))
    , m_conversation(new Query(this))
    , m_conversationRows(RecordListModel::create<AiConversationRow>(this))
    , m_messageRows(RecordListModel::create<AiMessageRow>(this))
{
    // Both queries start disabled so nothing is fetched before the organization is known;
    // componentComplete and setOrganizationId configure and enable them.
    m_list->setEnabled(false);
    m_conversation->setEnabled(false);
    connect(m_list, &Query::stateChanged, this, [this] {
        rebuildList();
        emit listChanged();
    });
    // Every state change of the open conversation's query rebuilds the message rows, which
    // re-appends the local messages after the fetched ones.
    connect(m_conversation, &Query::stateChanged, this, [this] {
        rebuildMessages();
        emit conversationChanged();
    });
}

void AiAssistantController::componentComplete()
{
    // This is set first because setOrganizationId only configures the queries once it is true.
    m_complete = true;
    m_list->componentComplete();
    m_conversation->componentComplete();
    // Re-applies the id set before completion; the id is unchanged, so nothing is emitted, but
    // both queries are still set up.
    setOrganizationId(m_organizationId);
}

QString AiAssistantController::base() const
{
    return QStringLiteral("/api/organizations/%1/ai").arg(m_organizationId);
}

QStringList AiAssistantController::conversationKey(const QString &id) const
{
    return {QStringLiteral("ai"), QStringLiteral("conversation"), m_organizationId, id};
}

void AiAssistantController::setOrganizationId(const QString &id)
{
    // The queries are reconfigured even when the id is the same; only the reset of the open
    // conversation, the local messages and the error needs a real change.
    const bool changed = id != m_organizationId;
    m_organizationId = id;
    if (changed) {
        m_openId.clear();
        m_local.clear();
        m_error.clear();
        emit organizationIdChanged();
        emit openChanged();
        emit stateChanged();
    }
    if (!m_complete)
        return;
    // The query is disabled before its key and path change and re-enabled after, so it is never
    // enabled with a half-updated address. An empty id leaves it disabled.
    m_list->setEnabled(false);
    m_list->setKey({QStringLiteral("ai"), QStringLiteral("conversations"), id});
    m_list->setPath(base() + QStringLiteral("/conversations"));
    m_list->setEnabled(!id.isEmpty());
    attachConversation();
}

void AiAssistantController::attachConversation()
{
    // With nothing open, the query stays disabled and the message rows are rebuilt empty.
    m_conversation->setEnabled(false);
    if (!m_openId.isEmpty()) {
        m_conversation->setKey(conversationKey(m_openId));
        m_conversation->setPath(base() + QStringLiteral("/conversations/") + m_openId);
        m_conversation->setEnabled(true);
    }
    rebuildMessages();
    emit conversationChanged();
}

bool AiAssistantController::listLoading() const
{
    return m_list->isLoading();
}

QString AiAssistantController::title() const
{
    const QString title = m_conversation->json().toObject().value(u"title").toString();
    // Falls back to a fixed title while the conversation has no title in its JSON, including
    // before it loads.
    return title.isEmpty() ? QStringLiteral("Conversación") : title;
}

bool AiAssistantController::conversationLoading() const
{
    // With nothing open this is false, whatever the query reports.
    return !m_openId.isEmpty() && m_conversation->isLoading();
}

void AiAssistantController::rebuildList()
{
    QList<AiConversationRow> rows;
    for (const AiConversation &conversation : AiConversation::listFromJson(m_list->json()))
        rows.append({conversation.id, conversation.title, conversation.id == m_openId});
    m_conversationRows->setRecords(rows);
}

void AiAssistantController::rebuildMessages()
{
    QList<AiMessageRow> rows;
    if (!m_openId.isEmpty()) {
        for (const AiMessage &message : AiConversation::fromJson(m_conversation->json().toObject()).messages)
            rows.append(AiMessageRow::from(message));
        // Local messages go after the service's messages, in the order they were sent. A confirmed
        // one is removed once the service's copy is written, so it is not shown twice.
        for (const LocalMessage &local : m_local)
            rows.append(AiMessageRow::from(local.message));
    }
    m_messageRows->setRecords(rows);
}

void AiAssistantController::open(const QString &conversationId)
{
    // Reopening the open conversation does nothing unless local messages are shown. In that case
    // it clears them, which drops failed questions.
    if (conversationId == m_openId && m_local.isEmpty())
        return;
    m_openId = conversationId;
    m_local.clear();
    m_error.clear();
    emit openChanged();
    emit stateChanged();
    rebuildList();
    attachConversation();
}

void AiAssistantController::create()
{
    if (!m_creating && !m_organizationId.isEmpty())
        sendCreate();
}

QCoro::Task<> AiAssistantController::sendCreate()
{
    // alive and the organization are captured before the await and checked after it. A reply that
    // arrives after the controller is gone, or after the organization changed, is ignored.
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path = base() + QStringLiteral("/conversations");
    m_creating = true;
    m_error.clear();
    emit stateChanged();
    std::optional<QJsonObject> created;
    QString error;
    try {
        created = (co_await ApiClient::instance()->post(path, QJsonObject())).toObject();
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al crear la conversación"));
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    m_creating = false;
    m_error = error;
    emit stateChanged();
    // The created conversation is stored in the cache under the key the open query will use, and
    // the list entry is invalidated, before the new conversation is opened.
    if (created) {
        const QString id = created->value(u"id").toString();
        QueryCache::instance()->setData(conversationKey(id), *created);
        QueryCache::instance()->invalidate(
            {QStringLiteral("ai"), QStringLiteral("conversations"), organizationId});
        open(id);
    }
}

void AiAssistantController::remove(const QString &conversationId)
{
    if (!conversationId.isEmpty())
        sendRemove(conversationId);
}

QCoro::Task<> AiAssistantController::sendRemove(QString conversationId)
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path = base() + QStringLiteral("/conversations/") + conversationId;
    QString error;
    try {
        co_await ApiClient::instance()->del(path);
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al eliminar la conversación"));
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    // On failure the conversation stays open and only the error is set.
    if (!error.isEmpty()) {
        m_error = error;
        emit stateChanged();
        co_return;
    }
    // Removing the open conversation closes it, and attachConversation then disables the
    // conversation query.
    if (conversationId == m_openId) {
        m_openId.clear();
        m_local.clear();
        m_error.clear();
        emit openChanged();
        emit stateChanged();
        attachConversation();
    }
    // The list entry is invalidated under the same ["ai", "conversations", organization] key the
    // list query uses.
    QueryCache::instance()->invalidate(
        {QStringLiteral("ai"), QStringLiteral("conversations"), organizationId});
}

bool AiAssistantController::send(const QString &text)
{
    if (!canSend(text, !m_openId.isEmpty(), m_awaiting))
        return false;
    m_error.clear();
    // Each send gets a new serial, so its reply marks only its own local message.
    const int id = ++m_localSerial;
    // Shown as typed, untrimmed, with the time of sending.
    m_local.append({{QStringLiteral("user"), text, nowTimestamp(QDateTime::currentDateTimeUtc())},
        LocalMessage::State::Pending, id});
    m_awaiting = true;
    rebuildMessages();
    emit stateChanged();
    // The text is sent untrimmed, as it is shown; canSend trims only to test for blanks.
    sendMessage(m_openId, text, id);
    return true;
}

QCoro::Task<> AiAssistantController::sendMessage(QString conversationId, QString text, int local)
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path
        = base() + QStringLiteral("/conversations/") + conversationId + QStringLiteral("/messages");
    const QJsonObject body {{QStringLiteral("message"), text}};
    std::optional<QJsonObject> answer;
    QString error;
    try {
        answer = (co_await ApiClient::instance()->post(path, body)).toObject();
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al enviar el mensaje"));
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    // Only the local message with this send's serial changes state: Confirmed when an answer came,
    // Failed otherwise.
    m_awaiting = false;
    for (LocalMessage &message : m_local) {
        if (message.id == local)
            message.state = answer ? LocalMessage::State::Confirmed : LocalMessage::State::Failed;
    }
    if (answer) {
        // The answer holds the service's copy of the conversation: it replaces what was confirmed.
        QueryCache *cache = QueryCache::instance();
        cache->setData(conversationKey(conversationId), answer->value(u"conversation"));
        // Confirmed messages are dropped only after the service's copy is in the cache, since that
        // copy already holds them. Failed and pending ones stay. After that, the conversation,
        // list and usage keys are invalidated.
        m_local = withoutConfirmed(m_local);
        cache->invalidate(conversationKey(conversationId));
        cache->invalidate({QStringLiteral("ai"), QStringLiteral("conversations"), organizationId});
        cache->invalidate({QStringLiteral("ai"), QStringLiteral("usage"), organizationId});
    } else if (conversationId == m_openId) {
        m_error = error;
    }
    // The rows are rebuilt here, so dropped confirmed messages leave the view without waiting for
    // the conversation query.
    rebuildMessages();
    emit conversationChanged();
    emit stateChanged();
}
