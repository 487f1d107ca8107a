#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class Database;

// An organization's courses, their modules and lessons, the enrollments and each student's
// progress in the lessons.
//
// Who sees what: the authoring roles (contributor and above) every course of the organization;
// anyone else the published ones and the archived ones they are enrolled in. A course the reader
// may not see is answered as missing.
//
// A course summary: `id`, `organizationId`, `slug`, `title`, `description` (or null), `status`
// (`draft`, `published`, `archived`), `thumbnailUrl` (or null), `instructor` ({`firstName`,
// `lastName`}, or null once the account is gone), `lessonCount`, `enrollmentCount`,
// `isEnrolled` and `progress` {`completedLessons`, `totalLessons`, `percentage`} of the reader:
// totalLessons counts the completable lessons (video and quiz lessons; a text is read, not
// completed), completedLessons those of them the reader has completed, and percentage is
// completedLessons / totalLessons × 100, unrounded (0 without completable lessons).
class Courses
{
public:
    struct Reader
    {
        QString userId;
        // Contributor, manager or admin of the course's organization.
        bool authoring = false;
    };

    struct Filter
    {
        // Only the courses the reader is enrolled in; newest enrollment first.
        bool enrolled = false;
        // Only the courses the reader teaches.
        bool teaching = false;
    };

    struct Course
    {
        QString id;
        QString organizationId;
        QString slug;
        QString title;
        QString description;
        // An address, or a path of this service ("/api/...") answered with the service's address.
        QString thumbnailUrl;
        QString status;
        QString instructorId;
    };
    struct Module
    {
        QString id;
        QString courseId;
        int sortOrder = 0;
        QString title;
        QString description;
    };
    struct Lesson
    {
        QString id;
        QString courseId;
        QString moduleId;
        int sortOrder = 0;
        QString title;
        QString type;
        QString description;
        QString content;
        QString videoProvider;
        // Like thumbnailUrl; for an uploaded file, the object store's key.
        QString videoUrl;
        std::optional<int> videoDuration;
    };

    // Where the course is and whether the reader is enrolled, for a course the reader may see.
    struct Standing
    {
        QString status;
        bool enrolled = false;
    };

    // `baseUrl` gives the service's own address ("http://127.0.0.1:<port>") when answering.
    explicit Courses(Database &db, std::function<QString()> baseUrl = {});

    // Summaries of the courses the reader may see, narrowed by `filter`: newest course first, or
    // with `enrolled` the newest enrollment first; then by id.
    QJsonArray list(const QString &organizationId, const Reader &reader, const Filter &filter,
        const QString &onlyCourseId = {}) const;
    // The course with its modules and their lessons in order (`sortOrder`, then id); none when the
    // reader may not see it or it belongs to another organization.
    std::optional<QJsonObject> detail(
        const QString &organizationId, const QString &courseId, const Reader &reader) const;
    std::optional<Standing> standing(
        const QString &organizationId, const QString &courseId, const Reader &reader) const;

    // A lesson of a course of the organization that the reader may see (only `id`, `courseId`,
    // `title`, `type`, `content`, `videoProvider`, `videoUrl` and `videoDuration` filled), or none.
    std::optional<Lesson> lesson(
        const QString &organizationId, const QString &lessonId, const Reader &reader) const;

    // The enrollment record {`courseId`, `userId`, `enrolledAt`}, or none.
    std::optional<QJsonObject> enrollment(const QString &courseId, const QString &userId) const;
    // Enrolls unless already enrolled; true when this call did.
    bool enroll(const QString &courseId, const QString &userId, qint64 now);

    void insertCourse(const Course &course, qint64 now);
    void insertModule(const Module &module, qint64 now);
    void insertLesson(const Lesson &lesson, qint64 now);

    // Authoring: the stored rows, whoever may see them; none when the course is not the
    // organization's, or the module or lesson not the course's.
    std::optional<Course> findCourse(const QString &organizationId, const QString &courseId) const;
    std::optional<Module> findModule(const QString &courseId, const QString &moduleId) const;
    std::optional<Lesson> findLesson(const QString &courseId, const QString &lessonId) const;
    // A lesson of a course of the organization (every field filled), whoever may see it.
    std::optional<Lesson> findOrganizationLesson(
        const QString &organizationId, const QString &lessonId) const;
    // The module's lessons in order (every field filled).
    QList<Lesson> moduleLessons(const QString &moduleId) const;
    bool slugTaken(const QString &organizationId, const QString &slug) const;
    // The position after the last module of the course, or the last lesson of the module.
    int nextModuleOrder(const QString &courseId) const;
    int nextLessonOrder(const QString &moduleId) const;
    void updateCourse(const Course &course, qint64 now);
    void updateModule(const Module &module, qint64 now);
    void updateLesson(const Lesson &lesson, qint64 now);
    // Each in one transaction: a module with its lessons; a lesson with its students' progress, its
    // quizzes and their attempts (the tables' cascades), so no course progress counts them after.
    void removeModule(const QString &moduleId);
    void removeLesson(const QString &lessonId);

    // The course summary (as listed) of one course the reader may see.
    std::optional<QJsonObject> summary(
        const QString &organizationId, const QString &courseId, const Reader &reader) const;
    // A module as an author's answer: `id`, `courseId`, `title`, `description` (or null),
    // `sortOrder` and its `lessons` (lessonRecord).
    QJsonObject moduleRecord(const Module &module) const;
    // A lesson as the course detail gives it, with `moduleId` and `sortOrder`.
    QJsonObject lessonRecord(const Lesson &lesson) const;
    // Records where the user stands in a lesson; `completedAt` once it is done; `watchedSeconds`
    // watched from the start.
    void setProgress(const QString &lessonId, const QString &userId, double lastPosition,
        std::optional<qint64> completedAt, qint64 now, int watchedSeconds = 0);

    // Stores a PNG cover under a new random id and points the course at it.
    void setThumbnail(const QString &courseId, const QByteArray &png, qint64 now);
    // The PNG of a cover id, or none.
    std::optional<QByteArray> thumbnail(const QString &id) const;
    static QString thumbnailPath(const QString &id);

private:
    QString absolute(const QVariant &stored) const;
    QList<Lesson> lessonsWhere(const QString &condition, const QVariantList &values) const;

    Database &m_db;
    std::function<QString()> m_baseUrl;
};
