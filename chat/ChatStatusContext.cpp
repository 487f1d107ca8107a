#include "ChatStatusContext.h"
#include "Logging.h"
#include "QmlSingleton.h"

#include "ApiClient.h"
#include "AuthContext.h"
#include "NavigationBadges.h"
#include "OrganizationContext.h"
#include "WebSocketContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>

ChatStatusContext::ChatStatusContext(QObject *parent)
    : QObject(parent)
{
    connect(AuthContext::instance(), &AuthContext::userChanged, this, &ChatStatusContext::onContextChanged);
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &ChatStatusContext::onContextChanged);
    // Every new message refreshes the total, also one in a conversation open on screen.
    WebSocketContext::instance()->subscribe(
        QStringLiteral("message:new"), [this](const QJsonValue &) { refresh(); }, this);
}

ChatStatusContext *ChatStatusContext::instance()
{
    static ChatStatusContext *context = new ChatStatusContext;
    return context;
}

ChatStatusContext *ChatStatusContext::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<ChatStatusContext>();
}

void ChatStatusContext::setTotal(int total)
{
    if (total != m_total) {
        m_total = total;
        NavigationBadges::instance()->setCount(QStringLiteral("chat"), total);
        emit totalUnreadChanged();
    }
}

void ChatStatusContext::onContextChanged()
{
    if (AuthContext::instance()->isAuthenticated()
        && !OrganizationContext::instance()->currentOrgId().isEmpty())
        refresh();
    else
        setTotal(0); // nobody's badge, until the next user's organization is known
}

QCoro::Task<> ChatStatusContext::refresh()
{
    const QString orgId = OrganizationContext::instance()->currentOrgId();
    if (orgId.isEmpty()) {
        setTotal(0);
        co_return;
    }
    try {
        const QString path = QStringLiteral("/api/organizations/%1/conversations").arg(orgId);
        const QJsonValue answer = co_await ApiClient::instance()->get(path);
        int total = 0;
        for (const QJsonValue &conversation : answer.toArray())
            total += conversation.toObject().value(u"unreadCount").toInt();
        setTotal(total);
    } catch (...) {
        // The badge keeps its previous total.
        qCWarning(lcHttp) << "the unread total could not be read; the badge keeps" << m_total;
    }
}
