/*
 * Drives the assistant screen shown beside the courses without the shared cache. It keeps its own
 * copies of the conversation list and of the open conversation, fetched through ApiClient in
 * coroutines. setOpen is the only place the open conversation changes, and it rebuilds both row
 * models so the message rows and each list row's open flag stay in step. Each coroutine captures
 * the organization and drops its result if the object is gone or the organization changed. A sent
 * question is added to the open conversation at once and replaced when the service returns its
 * copy.
 */
#include "AiSeminaryController.h"

#include "AiRules.h"
#include "ApiClient.h"
#include "Async.h"
#include "ErrorMessages.h"

#include <QJsonObject>

using namespace marevo::community;

AiSeminaryController::AiSeminaryController(QObject *parent)
    : QObject(parent)
    , m_conversationRows(RecordListModel::create<AiConversationRow>(this))
    , m_messageRows(RecordListModel::create<AiMessageRow>(this))
{
}

void AiSeminaryController::componentComplete()
{
    m_complete = true;
    // With no organization at completion nothing loads; a later setOrganizationId loads the list,
    // because m_complete is now set.
    if (!m_organizationId.isEmpty())
        loadList();
}

void AiSeminaryController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    // A new organization discards the list and the open conversation. Resetting m_listLoaded makes
    // the next read cover the screen again.
    m_list.clear();
    m_listLoaded = false;
    m_error.clear();
    setOpen(std::nullopt);
    emit organizationIdChanged();
    emit stateChanged();
    if (m_complete && !id.isEmpty())
        loadList();
}

QString AiSeminaryController::base() const
{
    return QStringLiteral("/api/organizations/%1/ai").arg(m_organizationId);
}

QString AiSeminaryController::title() const
{
    return m_open ? m_open->title : QString();
}

void AiSeminaryController::setOpen(const std::optional<AiConversation> &conversation)
{
    m_open = conversation;
    QList<AiMessageRow> rows;
    if (m_open) {
        for (const AiMessage &message : m_open->messages)
            rows.append(AiMessageRow::from(message));
    }
    m_messageRows->setRecords(rows);
    // The list is rebuilt as well, because each row's open flag depends on m_open.
    rebuildList();
    emit conversationChanged();
}

void AiSeminaryController::rebuildList()
{
    QList<AiConversationRow> rows;
    for (const AiConversation &conversation : m_list)
        rows.append({conversation.id, conversation.title, m_open && conversation.id == m_open->id});
    m_conversationRows->setRecords(rows);
}

QCoro::Task<> AiSeminaryController::loadList()
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path = base() + QStringLiteral("/conversations");
    // Only the first read covers the screen; later ones refresh the list in place.
    m_loading = !m_listLoaded;
    emit listChanged();
    std::optional<QList<AiConversation>> list;
    try {
        list = AiConversation::listFromJson(co_await ApiClient::instance()->get(path));
    } catch (...) {
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    m_loading = false;
    if (list) {
        m_list = *list;
        m_listLoaded = true;
        m_listFailed = false;
    } else if (!m_listLoaded) {
        m_listFailed = true;
    }
    rebuildList();
    emit listChanged();
}

void AiSeminaryController::select(const QString &conversationId)
{
    if (!conversationId.isEmpty())
        loadConversation(conversationId);
}

// The open conversation does not change until the reply arrives, so the previous one stays shown
// meanwhile. A failure keeps it and sets the error.
QCoro::Task<> AiSeminaryController::loadConversation(QString conversationId)
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path = base() + QStringLiteral("/conversations/") + conversationId;
    std::optional<AiConversation> conversation;
    try {
        conversation = AiConversation::fromJson((co_await ApiClient::instance()->get(path)).toObject());
    } catch (...) {
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    if (conversation) {
        m_error.clear();
        setOpen(conversation);
    } else {
        m_error = QStringLiteral("Error al cargar la conversacion");
    }
    emit stateChanged();
}

void AiSeminaryController::create()
{
    if (!m_creating && !m_organizationId.isEmpty())
        sendCreate();
}

QCoro::Task<> AiSeminaryController::sendCreate()
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path = base() + QStringLiteral("/conversations");
    m_creating = true;
    emit stateChanged();
    std::optional<AiConversation> created;
    try {
        created = AiConversation::fromJson(
            (co_await ApiClient::instance()->post(path, QJsonObject())).toObject());
    } catch (...) {
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    m_creating = false;
    if (created) {
        m_error.clear();
        setOpen(created);
        // The list is reloaded after the new conversation is opened, so its new row is already
        // marked open.
        loadList();
    } else {
        m_error = QStringLiteral("Error al crear la conversacion");
    }
    emit stateChanged();
}

void AiSeminaryController::remove(const QString &conversationId)
{
    if (!conversationId.isEmpty())
        sendRemove(conversationId);
}

QCoro::Task<> AiSeminaryController::sendRemove(QString conversationId)
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path = base() + QStringLiteral("/conversations/") + conversationId;
    bool removed = false;
    try {
        co_await ApiClient::instance()->del(path);
        removed = true;
    } catch (...) {
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    if (!removed) {
        m_error = QStringLiteral("Error al eliminar la conversacion");
        emit stateChanged();
        co_return;
    }
    // Only the open conversation is closed; the list is reloaded in either case.
    if (m_open && m_open->id == conversationId)
        setOpen(std::nullopt);
    loadList();
}

bool AiSeminaryController::send(const QString &text)
{
    // A send needs an open conversation; m_sending blocks a second send until the reply arrives.
    if (!canSend(text, m_open.has_value(), m_sending))
        return false;
    m_error.clear();
    m_sending = true;
    // A copy with the untrimmed question appended is opened at once, and setOpen rebuilds the
    // message rows to show it.
    AiConversation shown = *m_open;
    shown.messages.append({QStringLiteral("user"), text, nowTimestamp(QDateTime::currentDateTimeUtc())});
    setOpen(shown);
    emit stateChanged();
    sendMessage(shown.id, text);
    return true;
}

QCoro::Task<> AiSeminaryController::sendMessage(QString conversationId, QString text)
{
    const auto alive = marevo::stillAlive(this);
    const QString organizationId = m_organizationId;
    const QString path
        = base() + QStringLiteral("/conversations/") + conversationId + QStringLiteral("/messages");
    const QJsonObject body {{QStringLiteral("message"), text}};
    std::optional<AiConversation> conversation;
    QString error;
    try {
        const QJsonObject answer = (co_await ApiClient::instance()->post(path, body)).toObject();
        conversation = AiConversation::fromJson(answer.value(u"conversation").toObject());
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al enviar el mensaje"));
    }
    if (!alive || organizationId != m_organizationId)
        co_return;
    m_sending = false;
    if (conversation) {
        // The reply replaces the open conversation only when it is still the one the question was
        // sent to; the list is reloaded either way.
        if (m_open && m_open->id == conversationId)
            setOpen(conversation);
        loadList();
    } else if (m_open && m_open->id == conversationId) {
        m_error = error;
    }
    emit stateChanged();
}
