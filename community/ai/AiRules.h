#pragma once

#include "AiRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The assistant's rules that do not depend on a screen: the allowance's level and badge, how a
// message's text is drawn, when a message may be sent, and which unconfirmed messages a screen
// still shows.
namespace marevo::community {

enum class UsageLevel { Available, Warning, Critical };
// Critical with no allowance; else by remaining/limit: above 0.5 available, from 0.25 warning.
UsageLevel usageLevel(double remaining, double limit);
QString usageLevelName(UsageLevel level); // available, warning, critical
// "9/20 consultas IA"; read "11 consultas IA restantes de 20".
QString usageBadgeText(const AiUsage &usage);
QString usageBadgeSpoken(const AiUsage &usage);

// The content as styled text: every character escaped, `**text**` (no asterisk inside, within one
// line) in bold without its asterisks, line breaks kept. Nothing else is interpreted.
QString messageHtml(const QString &content);
// The timestamp's local time as HH:MM; nothing when it cannot be read.
QString messageTime(const QString &timestamp);
// A service timestamp for a message shown before the service has it.
QString nowTimestamp(const QDateTime &now);

// Whether a send goes ahead: some text besides blanks, a conversation, no answer awaited.
bool canSend(const QString &text, bool hasConversation, bool awaiting);

// A message shown before the service confirmed it. A confirmed one is dropped when the service's
// copy of the conversation arrives; one that failed stays until the screen shows another
// conversation, so a question is never silently lost.
struct LocalMessage
{
    enum class State { Pending, Confirmed, Failed };
    AiMessage message;
    State state = State::Pending;
    int id = 0; // which send it belongs to
};
QList<LocalMessage> withoutConfirmed(const QList<LocalMessage> &messages);

} // namespace marevo::community
