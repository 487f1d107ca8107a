#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

class Database;

// An organization's courses, their modules and lessons, the enrollments and each student's
// progress in the lessons.
//
// A course summary: `id`, `organizationId`, `slug`, `title`, `description` (or null), `status`
// (`draft`, `published`, `archived`), `thumbnailUrl` (or null), `instructor` ({`firstName`,
// `lastName`}, or null once the account is gone), `lessonCount`, `enrollmentCount`,
// `isEnrolled` and `progress` {`completedLessons`, `totalLessons`, `percentage`} of the reader:
// totalLessons counts the completable lessons, completedLessons those of them the reader has
// completed, and percentage is completedLessons / totalLessons × 100, unrounded (0 without
// completable lessons).
class Courses
{
public:
    enum class Listing {
        // The published courses.
        Catalogue,
        // The ones the reader is enrolled in, except those taken back to draft.
        Enrolled,
    };

    struct Course
    {
        QString id;
        QString organizationId;
        QString slug;
        QString title;
        QString description;
        QString thumbnailUrl;
        QString status;
        QString createdBy;
    };
    struct Module
    {
        QString id;
        QString courseId;
        int position = 0;
        QString title;
    };
    struct Lesson
    {
        QString id;
        QString courseId;
        QString moduleId;
        int position = 0;
        QString title;
        QString type;
        bool completable = true;
    };

    explicit Courses(Database &db);

    // Catalogue by title (without regard to ASCII case), then id; enrolled ones latest enrollment
    // first, then by id.
    QJsonArray list(const QString &organizationId, const QString &userId, Listing listing) const;

    void insertCourse(const Course &course, qint64 now);
    void insertModule(const Module &module, qint64 now);
    void insertLesson(const Lesson &lesson, qint64 now);
    void enroll(const QString &courseId, const QString &userId, qint64 now);
    // Records where the user stands in a lesson; `completedAt` once it is done.
    void setProgress(const QString &lessonId, const QString &userId, double lastPosition,
        std::optional<qint64> completedAt, qint64 now);

private:
    Database &m_db;
};
