#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

class Database;

// The quizzes of lessons. A summary: `id`, `lessonId`, `title`, `description` (or null), `status`
// (`draft`, `published`, `archived`), `passingScore` (percentage) and `timeLimit` (minutes, or
// null). Students see the published ones; the authoring roles all of them.
class Quizzes
{
public:
    struct Quiz
    {
        QString id;
        QString organizationId;
        QString lessonId;
        QString title;
        QString description;
        QString status;
        int passingScore = 70;
        std::optional<int> timeLimit;
        QString createdBy;
    };

    explicit Quizzes(Database &db);

    // The lesson's quizzes, in the order they were made (then by id).
    QJsonArray list(const QString &lessonId, bool authoring) const;
    void insert(const Quiz &quiz, qint64 now);

private:
    Database &m_db;
};
