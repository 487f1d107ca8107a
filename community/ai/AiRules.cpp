/*
 * Stateless helpers shared by the assistant screens: the usage level and badge texts, message
 * markup, time formatting, the send guard and the filter for local messages.
 */
#include "AiRules.h"

#include "Formats.h"

#include <QRegularExpression>

namespace marevo::community {

UsageLevel usageLevel(double remaining, double limit)
{
    // A zero limit counts as critical, which also avoids dividing by zero.
    if (limit == 0)
        return UsageLevel::Critical;
    const double ratio = remaining / limit;
    if (ratio > 0.5)
        return UsageLevel::Available;
    // With a limit of 20: 11 remaining gives 0.55, which is available; 5 gives exactly 0.25, which
    // is warning; 4 gives 0.2, which is critical.
    return ratio >= 0.25 ? UsageLevel::Warning : UsageLevel::Critical;
}

QString usageLevelName(UsageLevel level)
{
    switch (level) {
    case UsageLevel::Available:
        return QStringLiteral("available");
    case UsageLevel::Warning:
        return QStringLiteral("warning");
    case UsageLevel::Critical:
        break;
    }
    return QStringLiteral("critical");
}

namespace {
QString number(double value)
{
    // Uses at most 15 significant digits in the shortest form, so 9.0 prints as 9 and 2.5 as 2.5.
    return QString::number(value, 'g', 15);
}
} // namespace

QString usageBadgeText(const AiUsage &usage)
{
    return QStringLiteral("%1/%2 consultas IA").arg(number(usage.used), number(usage.limit));
}

QString usageBadgeSpoken(const AiUsage &usage)
{
    return QStringLiteral("%1 consultas IA restantes de %2")
        .arg(number(usage.remaining), number(usage.limit));
}

QString messageHtml(const QString &content)
{
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*\\n]+)\\*\\*"));
    QStringList lines;
    for (const QString &line : content.split(u'\n')) {
        QString html;
        qsizetype at = 0;
        // The text between matches is escaped piece by piece. For example, `a **b** <c>` becomes
        // `a <b>b</b> &lt;c&gt;`.
        for (auto it = bold.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            html += line.mid(at, match.capturedStart() - at).toHtmlEscaped();
            html += QStringLiteral("<b>") + match.captured(1).toHtmlEscaped() + QStringLiteral("</b>");
            at = match.capturedEnd();
        }
        html += line.mid(at).toHtmlEscaped();
        lines << html;
    }
    return lines.join(QStringLiteral("<br>"));
}

QString messageTime(const QString &timestamp)
{
    const QDateTime when = Formats::parse(timestamp);
    // Empty when parsing fails; otherwise the time is converted to the local time zone.
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

QString nowTimestamp(const QDateTime &now)
{
    return now.toUTC().toString(Qt::ISODateWithMs);
}

bool canSend(const QString &text, bool hasConversation, bool awaiting)
{
    // Only the blank test trims; the caller's text is left as it is.
    return !text.trimmed().isEmpty() && hasConversation && !awaiting;
}

QList<LocalMessage> withoutConfirmed(const QList<LocalMessage> &messages)
{
    QList<LocalMessage> kept;
    for (const LocalMessage &message : messages) {
        // Pending and failed messages are kept, in their original order.
        if (message.state != LocalMessage::State::Confirmed)
            kept.append(message);
    }
    return kept;
}

} // namespace marevo::community
