#include "Courses.h"

#include "db/Database.h"

#include <QJsonObject>

namespace {
QJsonValue textOrNull(const QVariant &value)
{
    const QString text = value.toString();
    return value.isNull() || text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

Courses::Courses(Database &db)
    : m_db(db)
{
}

QJsonArray Courses::list(const QString &organizationId, const QString &userId, Listing listing) const
{
    QString sql = QStringLiteral(
        "SELECT c.id, c.organization_id, c.slug, c.title, c.description, c.status, c.thumbnail_url,"
        " u.id, u.first_name, u.last_name,"
        " (SELECT COUNT(*) FROM lessons l WHERE l.course_id = c.id),"
        " (SELECT COUNT(*) FROM lessons l WHERE l.course_id = c.id AND l.completable = 1),"
        " (SELECT COUNT(*) FROM lessons l JOIN lesson_progress p ON p.lesson_id = l.id"
        "  WHERE l.course_id = c.id AND l.completable = 1 AND p.user_id = ? AND p.completed_at IS NOT NULL),"
        " (SELECT COUNT(*) FROM course_enrollments n WHERE n.course_id = c.id),"
        " e.user_id"
        " FROM courses c"
        " LEFT JOIN users u ON u.id = c.created_by"
        " LEFT JOIN course_enrollments e ON e.course_id = c.id AND e.user_id = ?"
        " WHERE c.organization_id = ?");
    if (listing == Listing::Catalogue) {
        sql += QStringLiteral(" AND c.status = 'published' ORDER BY ")
            + m_db.dialect().caseInsensitive(QStringLiteral("c.title")) + QStringLiteral(", c.id");
    } else {
        sql += QStringLiteral(
            " AND e.user_id IS NOT NULL AND c.status <> 'draft' ORDER BY e.enrolled_at DESC, c.id");
    }

    QJsonArray list;
    QSqlQuery q = m_db.exec(sql, {userId, userId, organizationId});
    while (q.next()) {
        const int completable = q.value(11).toInt();
        const int completed = q.value(12).toInt();
        const double percentage = completable == 0 ? 0.0 : 100.0 * completed / completable;
        const QJsonValue instructor = q.value(7).isNull()
            ? QJsonValue(QJsonValue::Null)
            : QJsonValue(QJsonObject {{QStringLiteral("firstName"), q.value(8).toString()},
                {QStringLiteral("lastName"), q.value(9).toString()}});
        list.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("organizationId"), q.value(1).toString()},
            {QStringLiteral("slug"), q.value(2).toString()},
            {QStringLiteral("title"), q.value(3).toString()},
            {QStringLiteral("description"), textOrNull(q.value(4))},
            {QStringLiteral("status"), q.value(5).toString()},
            {QStringLiteral("thumbnailUrl"), textOrNull(q.value(6))},
            {QStringLiteral("instructor"), instructor},
            {QStringLiteral("lessonCount"), q.value(10).toInt()},
            {QStringLiteral("enrollmentCount"), q.value(13).toInt()},
            {QStringLiteral("isEnrolled"), !q.value(14).isNull()},
            {QStringLiteral("progress"),
                QJsonObject {{QStringLiteral("completedLessons"), completed},
                    {QStringLiteral("totalLessons"), completable},
                    {QStringLiteral("percentage"), percentage}}},
        });
    }
    return list;
}

void Courses::insertCourse(const Course &course, qint64 now)
{
    m_db.exec(
        QStringLiteral("INSERT INTO courses (id, organization_id, slug, title, description, thumbnail_url,"
                       " status, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {course.id, course.organizationId, course.slug, course.title, nullWhenEmpty(course.description),
            nullWhenEmpty(course.thumbnailUrl), course.status, nullWhenEmpty(course.createdBy), now, now});
}

void Courses::insertModule(const Module &module, qint64 now)
{
    m_db.exec(
        QStringLiteral("INSERT INTO course_modules (id, course_id, title, position, created_at, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)"),
        {module.id, module.courseId, module.title, module.position, now, now});
}

void Courses::insertLesson(const Lesson &lesson, qint64 now)
{
    m_db.exec(
        QStringLiteral("INSERT INTO lessons (id, course_id, module_id, position, title, type, completable,"
                       " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {lesson.id, lesson.courseId, lesson.moduleId, lesson.position, lesson.title, lesson.type,
            lesson.completable ? 1 : 0, now, now});
}

void Courses::enroll(const QString &courseId, const QString &userId, qint64 now)
{
    m_db.exec(
        QStringLiteral("INSERT INTO course_enrollments (course_id, user_id, enrolled_at) VALUES (?, ?, ?)"),
        {courseId, userId, now});
}

void Courses::setProgress(const QString &lessonId, const QString &userId, double lastPosition,
    std::optional<qint64> completedAt, qint64 now)
{
    m_db.exec(QStringLiteral("INSERT INTO lesson_progress (lesson_id, user_id, last_position, completed_at,"
                             " updated_at) VALUES (?, ?, ?, ?, ?)"
                             " ON CONFLICT (lesson_id, user_id) DO UPDATE SET"
                             " last_position = excluded.last_position, completed_at = excluded.completed_at,"
                             " updated_at = excluded.updated_at"),
        {lessonId, userId, lastPosition, completedAt ? QVariant(*completedAt) : QVariant(), now});
}
