/*
 * Wraps a stored message in the message:new payload and hands it to the hub, which delivers it to
 * the participants' sockets except the sender's.
 */
#include "ChatEvents.h"

#include "ws/WebSocketHub.h"

const QString ChatEvents::messageNew = QStringLiteral("message:new");

int ChatEvents::publishNewMessage(WebSocketHub &hub, const QStringList &participantIds,
    const QString &senderId, const QString &conversationId, const QJsonObject &message)
{
    return hub.sendToUsers(participantIds, messageNew,
        QJsonObject {
            {QStringLiteral("conversationId"), conversationId}, {QStringLiteral("message"), message}},
        senderId);
}
