/*
 * Builds the demo chat. Each fixed conversation is created with its participants, and its lines
 * are then added oldest first, at times counted back from the context's now. Participants' read
 * markers are set while the messages go in. The first member listed becomes the creator, and every
 * id comes from SeedContext helpers keyed by the demo handles.
 */
#include "ChatSeed.h"

#include "chat/Conversations.h"
#include "seed/SeedContext.h"

#include <QList>

namespace {
// Minute converts minutes to milliseconds, while Hour and Day are counts of minutes. So Day + 120
// means 1 560 minutes ago.
constexpr qint64 Minute = 60 * 1000;
constexpr int Hour = 60;
constexpr int Day = 24 * Hour;

// handle names the demo account, and role is its role in this conversation, separate from its
// standing in the organization. For example, the admin handle is a plain member of the direct
// conversations.
struct Member
{
    QString handle;
    QString role;
    // How many of the conversation's messages, from the first, this account has read.
    int readThrough;
};

// minutesAgo is measured back from the seed's now. Lines are listed oldest first, so the values
// fall down each list.
struct Line
{
    QString sender;
    int minutesAgo;
    QString content;
};

// type and title pass straight to Conversations::create. Direct conversations carry an empty
// title, which is stored as NULL.
struct DemoConversation
{
    QString handle;
    QString organization;
    QString type;
    QString title;
    QList<Member> members;
    QList<Line> lines;
};

// The six conversations span three organizations, and each has at least one member and one line,
// which run relies on through first().
QList<DemoConversation> demoConversations()
{
    const QString admin = QStringLiteral("admin");
    const QString moderator = QStringLiteral("moderator");
    const QString member = QStringLiteral("member");
    return {
        {QStringLiteral("iglesia-general"), QStringLiteral("iglesia"), QStringLiteral("general"),
            QStringLiteral("Anuncios generales"),
            {{QStringLiteral("admin"), admin, 4}, {QStringLiteral("manager"), moderator, 6},
                {QStringLiteral("contributor"), member, 5}, {QStringLiteral("member"), member, 3},
                {QStringLiteral("viewer"), member, 2}},
            {{QStringLiteral("admin"), 2 * Day + 60,
                 QStringLiteral("¡Bienvenidos al chat de la iglesia! Aquí compartiremos anuncios y "
                                "peticiones de oración.")},
                {QStringLiteral("manager"), 2 * Day,
                    QStringLiteral("El ensayo del coro se mueve al jueves a las 7:00 p. m.")},
                {QStringLiteral("viewer"), Day + 120,
                    QStringLiteral("¿Habrá transmisión en vivo del servicio del domingo?")},
                {QStringLiteral("manager"), Day + 90,
                    QStringLiteral("Sí, a las 10:00 a. m. en el canal de siempre.")},
                {QStringLiteral("contributor"), 3 * Hour,
                    QStringLiteral("Les comparto el bosquejo del estudio bíblico del miércoles.")},
                {QStringLiteral("member"), 40, QStringLiteral("Gracias, Sofía. ¡Nos vemos el miércoles!")}}},
        {QStringLiteral("iglesia-alabanza"), QStringLiteral("iglesia"), QStringLiteral("group"),
            QStringLiteral("Equipo de alabanza"),
            {{QStringLiteral("admin"), admin, 4}, {QStringLiteral("contributor"), moderator, 3},
                {QStringLiteral("member"), member, 5}},
            {{QStringLiteral("contributor"), 5 * Day + 30,
                 QStringLiteral("Propongo abrir el domingo con «Cuán grande es Él».")},
                {QStringLiteral("member"), 5 * Day,
                    QStringLiteral("Me parece bien. ¿En qué tono la cantamos?")},
                {QStringLiteral("contributor"), 4 * Day, QStringLiteral("En Sol, como la última vez.")},
                {QStringLiteral("admin"), Day,
                    QStringLiteral("Perfecto. Ensayamos el sábado a las 5:00 p. m.")},
                {QStringLiteral("member"), 2 * Hour, QStringLiteral("Llevo la guitarra acústica.")}}},
        {QStringLiteral("iglesia-laura-carlos"), QStringLiteral("iglesia"), QStringLiteral("direct"),
            QString(), {{QStringLiteral("admin"), member, 2}, {QStringLiteral("manager"), member, 3}},
            {{QStringLiteral("manager"), 3 * Day + 30,
                 QStringLiteral("Laura, ¿revisaste el presupuesto del retiro?")},
                {QStringLiteral("admin"), 3 * Day,
                    QStringLiteral("Sí, te lo devuelvo mañana con comentarios.")},
                {QStringLiteral("manager"), 30,
                    QStringLiteral("Gracias. Lo necesitamos antes del viernes.")}}},
        {QStringLiteral("seminario-general"), QStringLiteral("seminario"), QStringLiteral("general"),
            QStringLiteral("Comunidad del seminario"),
            {{QStringLiteral("admin"), admin, 4}, {QStringLiteral("contributor"), moderator, 3},
                {QStringLiteral("member"), member, 2}},
            {{QStringLiteral("admin"), 6 * Day,
                 QStringLiteral("Las inscripciones para el próximo trimestre abren el lunes.")},
                {QStringLiteral("contributor"), 2 * Day,
                    QStringLiteral("Ya está disponible el material de Hermenéutica I.")},
                {QStringLiteral("member"), Day,
                    QStringLiteral("¿La tarea del módulo 2 se entrega el viernes?")},
                {QStringLiteral("contributor"), 5 * Hour, QStringLiteral("Sí, hasta las 11:59 p. m.")}}},
        {QStringLiteral("ministerio-lideres"), QStringLiteral("ministerio"), QStringLiteral("group"),
            QStringLiteral("Líderes de jóvenes"),
            {{QStringLiteral("manager"), admin, 3}, {QStringLiteral("member"), member, 1},
                {QStringLiteral("admin"), member, 0}},
            {{QStringLiteral("manager"), 3 * Day,
                 QStringLiteral("Este viernes tenemos noche de jóvenes: ¿quién trae los juegos?")},
                {QStringLiteral("member"), 2 * Day,
                    QStringLiteral("Yo me encargo de los juegos y la música.")},
                {QStringLiteral("manager"), 6 * Hour,
                    QStringLiteral("Excelente. Laura, ¿puedes dar la reflexión?")}}},
        {QStringLiteral("ministerio-carlos-miguel"), QStringLiteral("ministerio"), QStringLiteral("direct"),
            QString(), {{QStringLiteral("manager"), member, 1}, {QStringLiteral("member"), member, 1}},
            {{QStringLiteral("member"), Day, QStringLiteral("Carlos, ya compré los refrigerios.")},
                {QStringLiteral("manager"), 20, QStringLiteral("¡Gracias, Miguel! Pásame el recibo.")}}},
    };
}
} // namespace

void ChatSeed::run(SeedContext &context)
{
    Conversations conversations(context.db());
    for (const DemoConversation &demo : demoConversations()) {
        const QString conversationId = SeedContext::id(QStringLiteral("conversation/") + demo.handle);
        QList<Conversations::Participant> participants;
        for (const Member &member : demo.members)
            participants.append({SeedContext::userId(member.handle), member.role});
        // Opened a little before its first message.
        const qint64 openedAt = context.now() - (demo.lines.first().minutesAgo + 5) * Minute;
        // The first listed member is recorded as the creator.
        conversations.create(conversationId, SeedContext::organizationId(demo.organization), demo.type,
            demo.title, SeedContext::userId(demo.members.first().handle), participants, openedAt);

        for (int i = 0; i < demo.lines.size(); ++i) {
            const Line &line = demo.lines[i];
            // Message ids count from 1 within each demo handle, and no line is a reply.
            conversations.addMessage(
                SeedContext::id(QStringLiteral("message/%1/%2").arg(demo.handle).arg(i + 1)), conversationId,
                SeedContext::userId(line.sender), line.content, QString(),
                context.now() - line.minutesAgo * Minute);
            // Marking right after the (i+1)-th insert records the highest seq stored at that
            // moment. For example, in iglesia-general the member handle has readThrough 3, so its
            // marker is set after message 3. Messages 4 and 5, from others, then count as unread,
            // and message 6, its own, does not. A readThrough of 0, or one above the line count,
            // never matches and leaves the marker as created.
            for (const Member &member : demo.members) {
                if (member.readThrough == i + 1)
                    conversations.markRead(conversationId, SeedContext::userId(member.handle));
            }
        }
    }
}
