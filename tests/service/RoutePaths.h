#pragma once

#include "seed/SeedContext.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Paths of the router's own route list, filled for a request from one id table
// (tst_service_access checks that every route's parameters are in it).
namespace {

// What a path parameter is filled with: ids of the demo world's church, where every role is
// present, and addresses that exist there.
inline const QHash<QString, QString> &demoIds()
{
    static const QHash<QString, QString> ids {
        {QStringLiteral("orgId"), SeedContext::organizationId(QStringLiteral("iglesia"))},
        // A member's user id: the staff account, a member neither of the church nor of the ministry,
        // so a removal answers 404 and changes nothing.
        {QStringLiteral("memberId"), SeedContext::userId(QStringLiteral("staff"))},
        {QStringLiteral("conversationId"), SeedContext::id(QStringLiteral("conversation/iglesia-general"))},
        // Laura's first conversation with the assistant in the church.
        {QStringLiteral("aiConversationId"), SeedContext::id(QStringLiteral("ai-conversation/1"))},
        {QStringLiteral("courseId"), SeedContext::id(QStringLiteral("course/iglesia/fundamentos-de-la-fe"))},
        // The course's first module, which holds its first lesson.
        {QStringLiteral("moduleId"),
            SeedContext::id(
                QStringLiteral("module/%1/0")
                    .arg(SeedContext::id(QStringLiteral("course/iglesia/fundamentos-de-la-fe"))))},
        {QStringLiteral("lessonId"),
            SeedContext::id(
                QStringLiteral("lesson/%1/0")
                    .arg(SeedContext::id(QStringLiteral("course/iglesia/fundamentos-de-la-fe"))))},
        // The published quiz of the course's quiz lesson "Repaso final".
        {QStringLiteral("quizId"),
            SeedContext::id(QStringLiteral("quiz/")
                + SeedContext::id(
                    QStringLiteral("lesson/%1/5")
                        .arg(SeedContext::id(QStringLiteral("course/iglesia/fundamentos-de-la-fe")))))},
        // A demo song of the church, with sections.
        {QStringLiteral("songId"), SeedContext::id(QStringLiteral("song/iglesia/santo-santo-santo"))},
        // Next Sunday's service, its Bible passage, the Sunday playlist and its first entry.
        {QStringLiteral("serviceListId"),
            SeedContext::id(QStringLiteral("service-list/iglesia/proximo-domingo"))},
        {QStringLiteral("itemId"),
            SeedContext::id(
                QStringLiteral("service-item/%1/1")
                    .arg(SeedContext::id(QStringLiteral("service-list/iglesia/proximo-domingo"))))},
        {QStringLiteral("playlistId"),
            SeedContext::id(QStringLiteral("playlist/iglesia/domingo-de-adoracion"))},
        {QStringLiteral("entryId"),
            SeedContext::id(
                QStringLiteral("playlist-entry/%1/0")
                    .arg(SeedContext::id(QStringLiteral("playlist/iglesia/domingo-de-adoracion"))))},
        // Lesson videos have random ids: this one names none.
        {QStringLiteral("videoId"), QStringLiteral("0123456789abcdef0123456789abcdef")},
        // A cover's name; covers have random ids, so this one names none.
        {QStringLiteral("file"), QStringLiteral("00000000000000000000000000000000.png")},
        // Published files have random ids: this one names none.
        {QStringLiteral("fileId"), QStringLiteral("0123456789abcdef0123456789abcdef")},
        {QStringLiteral("fileName"), QStringLiteral("fondo.jpg")},
        // Today's reading; the prayer week, where Miguel is at day 3.
        {QStringLiteral("devotionalSlug"), QStringLiteral("una-nueva-creacion")},
        {QStringLiteral("devotionalId"), SeedContext::id(QStringLiteral("devotional/una-nueva-creacion"))},
        {QStringLiteral("planSlug"), QStringLiteral("una-semana-de-oracion")},
        {QStringLiteral("planId"), SeedContext::id(QStringLiteral("devotional-plan/una-semana-de-oracion"))},
        {QStringLiteral("dayNumber"), QStringLiteral("4")},
        {QStringLiteral("token"), QStringLiteral("enlace-desconocido")},
        {QStringLiteral("key"), QStringLiteral("users/nadie/archivo")},
        {QStringLiteral("version"), QStringLiteral("rv1909")},
        {QStringLiteral("bookId"), QStringLiteral("JHN")},
        {QStringLiteral("chapter"), QStringLiteral("3")},
        {QStringLiteral("verse"), QStringLiteral("16")},
    };
    return ids;
}

inline QStringList parameters(const QString &pattern)
{
    static const QRegularExpression parameter(QStringLiteral(R"(\{([A-Za-z]+)\*?\})"));
    QStringList names;
    for (auto it = parameter.globalMatch(pattern); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// The pattern with its parameters filled; `overrides` first.
inline QByteArray fill(const QString &pattern, const QHash<QString, QString> &overrides = {})
{
    QString path = pattern;
    for (const QString &name : parameters(pattern)) {
        const QString value = overrides.value(name, demoIds().value(name));
        path.replace(QRegularExpression(QStringLiteral(R"(\{%1\*?\})").arg(name)), value);
    }
    return path.toUtf8();
}

} // namespace
