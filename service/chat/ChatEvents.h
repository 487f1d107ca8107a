#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class WebSocketHub;

// The chat's realtime events, published through the hub.
class ChatEvents
{
public:
    static const QString messageNew;

    // "message:new" {conversationId, message} to every participant but the sender, whose client
    // already shows the message its own request returned. Returns the number of sockets reached.
    static int publishNewMessage(WebSocketHub &hub, const QStringList &participantIds,
        const QString &senderId, const QString &conversationId, const QJsonObject &message);
};
