/*
 * Stores and reads an organization's courses, modules, lessons, enrollments, lesson progress and
 * cover images through the Database's exec and scalar calls, and turns the rows into the JSON
 * objects the service answers. The learner-facing reads (list, detail, standing, lesson) append
 * the shared `visible` condition and bind the authoring flag as its one value, right after the
 * other WHERE values. The authoring reads (findCourse, findModule, lessonsWhere and its callers)
 * skip that condition and scope only by organization or course. On writes, empty strings become
 * SQL NULL through nullWhenEmpty; on reads, textOrNull turns NULL or empty back into JSON null.
 * Stored paths that start with "/" are prefixed with the service's base address by absolute when
 * answering.
 */
#include "Courses.h"

#include "core/Crypto.h"
#include "db/Database.h"

#include <QDateTime>
#include <QHash>

namespace {
// A NULL column and an empty string both become JSON null, so a caller never sees "" for an
// optional text.
QJsonValue textOrNull(const QVariant &value)
{
    const QString text = value.toString();
    return value.isNull() || text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// A null variant that still carries the QString type, so the bound parameter is written as SQL
// NULL rather than as an empty string.
QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The user columns come from a LEFT JOIN, so a NULL id means no matching users row (no instructor
// set, or the account is gone). The whole instructor is then null, not an object of empty names.
QJsonValue instructor(const QVariant &id, const QVariant &firstName, const QVariant &lastName)
{
    if (id.isNull())
        return QJsonValue::Null;
    return QJsonObject {{QStringLiteral("firstName"), firstName.toString()},
        {QStringLiteral("lastName"), lastName.toString()}};
}

// What the reader may see of a course `c` with the reader's enrollment `e` joined; binds one value,
// whether the reader has an authoring role.
const QString visible = QStringLiteral(
    " (? = 1 OR c.status = 'published' OR (c.status = 'archived' AND e.user_id IS NOT NULL))");

// The lessons that count towards progress.
const QString completable = QStringLiteral("l.type IN ('video', 'quiz')");

// Starts with "/", so thumbnail paths built from it are stored relative and made absolute only
// when answered.
const QString thumbnailPrefix = QStringLiteral("/api/public/course-thumbnails/");
} // namespace

// `baseUrl` may be left empty; absolute then returns stored paths unchanged.
Courses::Courses(Database &db, std::function<QString()> baseUrl)
    : m_db(db)
    , m_baseUrl(std::move(baseUrl))
{
}

QString Courses::absolute(const QVariant &stored) const
{
    const QString text = stored.toString();
    return text.startsWith(u'/') && m_baseUrl ? m_baseUrl() + text : text;
}

// The placeholders are bound in the order they appear in the SQL: the reader for the
// completed-lessons subquery, the reader for the enrollment join, the organization, then the
// authoring flag for `visible`. Any filter values come after those. Result columns: 0–6 course,
// 7–9 instructor, 10 all lessons, 11 completable lessons, 12 completed by the reader, 13
// enrollments, 14 the reader's enrollment.
QJsonArray Courses::list(const QString &organizationId, const Reader &reader, const Filter &filter,
    const QString &onlyCourseId) const
{
    QString sql
        = QStringLiteral(
              "SELECT c.id, c.organization_id, c.slug, c.title, c.description, c.status, c.thumbnail_url,"
              " u.id, u.first_name, u.last_name,"
              " (SELECT COUNT(*) FROM lessons l WHERE l.course_id = c.id),"
              " (SELECT COUNT(*) FROM lessons l WHERE l.course_id = c.id AND ")
        + completable
        + QStringLiteral("),"
                         " (SELECT COUNT(*) FROM lessons l JOIN lesson_progress p ON p.lesson_id = l.id"
                         "  WHERE l.course_id = c.id AND ")
        + completable
        + QStringLiteral(" AND p.user_id = ? AND p.completed_at IS NOT NULL),"
                         " (SELECT COUNT(*) FROM course_enrollments n WHERE n.course_id = c.id),"
                         " e.user_id"
                         " FROM courses c"
                         " LEFT JOIN users u ON u.id = c.instructor_id"
                         " LEFT JOIN course_enrollments e ON e.course_id = c.id AND e.user_id = ?"
                         " WHERE c.organization_id = ? AND")
        + visible;
    // This order must match the placeholders above; the authoring flag goes last because `visible`
    // closes the base WHERE.
    QVariantList values {reader.userId, reader.userId, organizationId, reader.authoring ? 1 : 0};
    // Reuses the LEFT JOIN on the reader's own enrollment: a non-NULL e.user_id means the reader
    // is enrolled.
    if (filter.enrolled)
        sql += QStringLiteral(" AND e.user_id IS NOT NULL");
    if (filter.teaching) {
        sql += QStringLiteral(" AND c.instructor_id = ?");
        values.append(reader.userId);
    }
    if (!onlyCourseId.isEmpty()) {
        sql += QStringLiteral(" AND c.id = ?");
        values.append(onlyCourseId);
    }
    // The trailing c.id breaks ties between equal timestamps, so the order stays the same from one
    // call to the next.
    sql += filter.enrolled ? QStringLiteral(" ORDER BY e.enrolled_at DESC, c.id")
                           : QStringLiteral(" ORDER BY c.created_at DESC, c.id");

    QJsonArray list;
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next()) {
        // Column 11 counts only completable lessons. lessonCount (column 10) counts every lesson,
        // text ones included, so it can exceed totalLessons.
        const int total = q.value(11).toInt();
        const int completed = q.value(12).toInt();
        // For example, 3 completed of 8 gives 37.5. With no completable lessons, total is 0 and
        // the answer is 0 instead of a division by zero.
        const double percentage = total == 0 ? 0.0 : 100.0 * completed / total;
        // The thumbnail is made absolute before textOrNull, so a NULL column still ends up as JSON
        // null.
        const QString thumbnail = absolute(q.value(6));
        list.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("organizationId"), q.value(1).toString()},
            {QStringLiteral("slug"), q.value(2).toString()},
            {QStringLiteral("title"), q.value(3).toString()},
            {QStringLiteral("description"), textOrNull(q.value(4))},
            {QStringLiteral("status"), q.value(5).toString()},
            {QStringLiteral("thumbnailUrl"), textOrNull(thumbnail)},
            {QStringLiteral("instructor"), instructor(q.value(7), q.value(8), q.value(9))},
            {QStringLiteral("lessonCount"), q.value(10).toInt()},
            {QStringLiteral("enrollmentCount"), q.value(13).toInt()},
            {QStringLiteral("isEnrolled"), !q.value(14).isNull()},
            {QStringLiteral("progress"),
                QJsonObject {{QStringLiteral("completedLessons"), completed},
                    {QStringLiteral("totalLessons"), total}, {QStringLiteral("percentage"), percentage}}},
        });
    }
    return list;
}

// Three queries. The course row is checked against `visible` first; only then are the course's
// lessons and modules read, without a second visibility check. The lessons are grouped by module
// in a hash and handed to each module as it is listed.
std::optional<QJsonObject> Courses::detail(
    const QString &organizationId, const QString &courseId, const Reader &reader) const
{
    QSqlQuery course
        = m_db.exec(QStringLiteral("SELECT c.id, c.organization_id, c.slug, c.title, c.description, c.status,"
                                   " c.thumbnail_url, u.id, u.first_name, u.last_name"
                                   " FROM courses c"
                                   " LEFT JOIN users u ON u.id = c.instructor_id"
                                   " LEFT JOIN course_enrollments e ON e.course_id = c.id AND e.user_id = ?"
                                   " WHERE c.id = ? AND c.organization_id = ? AND")
                + visible,
            {reader.userId, courseId, organizationId, reader.authoring ? 1 : 0});
    // A course of another organization, a missing one and one the reader may not see all give none
    // alike.
    if (!course.next())
        return std::nullopt;

    // Rows arrive ordered by sort_order then id, so appending keeps each module's list in that
    // order. A lesson whose module_id matches no module row is read but never answered.
    QHash<QString, QJsonArray> lessonsOf;
    QSqlQuery lessons = m_db.exec(
        QStringLiteral("SELECT module_id, id, title, description, type, content, video_provider, video_url,"
                       " video_duration FROM lessons WHERE course_id = ? ORDER BY sort_order, id"),
        {courseId});
    while (lessons.next()) {
        lessonsOf[lessons.value(0).toString()].append(QJsonObject {
            {QStringLiteral("id"), lessons.value(1).toString()},
            {QStringLiteral("title"), lessons.value(2).toString()},
            {QStringLiteral("description"), textOrNull(lessons.value(3))},
            {QStringLiteral("type"), lessons.value(4).toString()},
            {QStringLiteral("content"), textOrNull(lessons.value(5))},
            {QStringLiteral("videoProvider"), textOrNull(lessons.value(6))},
            {QStringLiteral("videoUrl"), textOrNull(absolute(lessons.value(7)))},
            {QStringLiteral("videoDuration"),
                lessons.value(8).isNull() ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(lessons.value(8).toInt())},
        });
    }
    QJsonArray modules;
    QSqlQuery moduleRows = m_db.exec(QStringLiteral("SELECT id, title, description FROM course_modules"
                                                    " WHERE course_id = ? ORDER BY sort_order, id"),
        {courseId});
    // lessonsOf.value returns an empty array for a module with no lessons, so `lessons` is always
    // an array.
    while (moduleRows.next()) {
        const QString id = moduleRows.value(0).toString();
        modules.append(QJsonObject {
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), moduleRows.value(1).toString()},
            {QStringLiteral("description"), textOrNull(moduleRows.value(2))},
            {QStringLiteral("lessons"), lessonsOf.value(id)},
        });
    }
    return QJsonObject {
        {QStringLiteral("id"), course.value(0).toString()},
        {QStringLiteral("organizationId"), course.value(1).toString()},
        {QStringLiteral("slug"), course.value(2).toString()},
        {QStringLiteral("title"), course.value(3).toString()},
        {QStringLiteral("description"), textOrNull(course.value(4))},
        {QStringLiteral("status"), course.value(5).toString()},
        {QStringLiteral("thumbnailUrl"), textOrNull(absolute(course.value(6)))},
        {QStringLiteral("instructor"), instructor(course.value(7), course.value(8), course.value(9))},
        {QStringLiteral("modules"), modules},
    };
}

// The same visibility rule as list and detail. `enrolled` is true when the LEFT JOIN found the
// reader's enrollment.
std::optional<Courses::Standing> Courses::standing(
    const QString &organizationId, const QString &courseId, const Reader &reader) const
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT c.status, e.user_id FROM courses c"
                                   " LEFT JOIN course_enrollments e ON e.course_id = c.id AND e.user_id = ?"
                                   " WHERE c.id = ? AND c.organization_id = ? AND")
                + visible,
            {reader.userId, courseId, organizationId, reader.authoring ? 1 : 0});
    if (!q.next())
        return std::nullopt;
    return Standing {q.value(0).toString(), !q.value(1).isNull()};
}

// Joins the lesson's course to check both the organization and `visible`. moduleId, sortOrder and
// description are not selected and keep their defaults.
std::optional<Courses::Lesson> Courses::lesson(
    const QString &organizationId, const QString &lessonId, const Reader &reader) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT l.id, l.course_id, l.type, l.video_provider, l.video_url, l.video_duration,"
                       " l.title, l.content FROM lessons l JOIN courses c ON c.id = l.course_id"
                       " LEFT JOIN course_enrollments e ON e.course_id = c.id AND e.user_id = ?"
                       " WHERE l.id = ? AND c.organization_id = ? AND")
            + visible,
        {reader.userId, lessonId, organizationId, reader.authoring ? 1 : 0});
    if (!q.next())
        return std::nullopt;
    Lesson lesson;
    lesson.id = q.value(0).toString();
    lesson.courseId = q.value(1).toString();
    lesson.type = q.value(2).toString();
    lesson.videoProvider = q.value(3).toString();
    lesson.videoUrl = q.value(4).toString();
    // A NULL duration leaves the optional empty instead of storing 0.
    if (!q.value(5).isNull())
        lesson.videoDuration = q.value(5).toInt();
    lesson.title = q.value(6).toString();
    lesson.content = q.value(7).toString();
    return lesson;
}

// enrolled_at is stored as milliseconds since the epoch and answered as ISO 8601 in UTC with
// milliseconds. For example, 0 becomes "1970-01-01T00:00:00.000Z".
std::optional<QJsonObject> Courses::enrollment(const QString &courseId, const QString &userId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT enrolled_at FROM course_enrollments"
                                           " WHERE course_id = ? AND user_id = ?"),
        {courseId, userId});
    if (!q.next())
        return std::nullopt;
    return QJsonObject {
        {QStringLiteral("courseId"), courseId},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("enrolledAt"),
            QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC).toString(Qt::ISODateWithMs)},
    };
}

bool Courses::enroll(const QString &courseId, const QString &userId, qint64 now)
{
    // One statement, so two enroll requests at once still leave one record and one "new" answer.
    QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO course_enrollments (course_id, user_id, enrolled_at)"
                                           " VALUES (?, ?, ?) ON CONFLICT (course_id, user_id) DO NOTHING"),
        {courseId, userId, now});
    // When the pair already exists, DO NOTHING affects 0 rows, so only the call that inserted
    // returns true.
    return q.numRowsAffected() > 0;
}

// created_at and updated_at both get `now`. An empty description, thumbnail or instructor id is
// stored as NULL, which list and detail then answer as null.
void Courses::insertCourse(const Course &course, qint64 now)
{
    m_db.exec(QStringLiteral(
                  "INSERT INTO courses (id, organization_id, slug, title, description, thumbnail_url,"
                  " status, instructor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {course.id, course.organizationId, course.slug, course.title, nullWhenEmpty(course.description),
            nullWhenEmpty(course.thumbnailUrl), course.status, nullWhenEmpty(course.instructorId), now, now});
}

// The caller chooses sortOrder (nextModuleOrder gives the slot after the last one); nothing here
// renumbers other modules.
void Courses::insertModule(const Module &module, qint64 now)
{
    m_db.exec(QStringLiteral("INSERT INTO course_modules (id, course_id, title, description, sort_order,"
                             " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {module.id, module.courseId, module.title, nullWhenEmpty(module.description), module.sortOrder, now,
            now});
}

// moduleId and sortOrder are stored as given, not turned into NULL. An empty videoDuration is
// bound as a typed NULL integer.
void Courses::insertLesson(const Lesson &lesson, qint64 now)
{
    m_db.exec(QStringLiteral("INSERT INTO lessons (id, course_id, module_id, sort_order, title, description,"
                             " type, content, video_provider, video_url, video_duration, created_at,"
                             " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {lesson.id, lesson.courseId, lesson.moduleId, lesson.sortOrder, lesson.title,
            nullWhenEmpty(lesson.description), lesson.type, nullWhenEmpty(lesson.content),
            nullWhenEmpty(lesson.videoProvider), nullWhenEmpty(lesson.videoUrl),
            lesson.videoDuration ? QVariant(*lesson.videoDuration) : QVariant(QMetaType(QMetaType::Int)), now,
            now});
}

// An upsert that replaces every field on a repeated call: passing no completedAt clears an earlier
// completion, and the intervals are rewritten rather than merged. The intervals record one span
// from the start; for example, 90 seconds gives "[[0,90]]", and 0 or less gives "[]".
void Courses::setProgress(const QString &lessonId, const QString &userId, double lastPosition,
    std::optional<qint64> completedAt, qint64 now, int watchedSeconds)
{
    const QString intervals
        = watchedSeconds > 0 ? QStringLiteral("[[0,%1]]").arg(watchedSeconds) : QStringLiteral("[]");
    m_db.exec(
        QStringLiteral("INSERT INTO lesson_progress (lesson_id, user_id, last_position, watched_intervals,"
                       " watched_seconds, completed_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"
                       " ON CONFLICT (lesson_id, user_id) DO UPDATE SET"
                       " last_position = excluded.last_position,"
                       " watched_intervals = excluded.watched_intervals,"
                       " watched_seconds = excluded.watched_seconds, completed_at = excluded.completed_at,"
                       " updated_at = excluded.updated_at"),
        {lessonId, userId, lastPosition, intervals, watchedSeconds,
            completedAt ? QVariant(*completedAt) : QVariant(QMetaType(QMetaType::LongLong)), now});
}

// For example, id "ab12" gives "/api/public/course-thumbnails/ab12.png".
QString Courses::thumbnailPath(const QString &id)
{
    return thumbnailPrefix + id + QStringLiteral(".png");
}

// The id is 16 random bytes in hex, 32 characters. Each call adds a new image row, and the
// course's thumbnail_url then names the newest one.
void Courses::setThumbnail(const QString &courseId, const QByteArray &png, qint64 now)
{
    const QString id = QString::fromLatin1(Crypto::randomBytes(16).toHex());
    m_db.exec(QStringLiteral(
                  "INSERT INTO course_thumbnails (id, course_id, image, created_at) VALUES (?, ?, ?, ?)"),
        {id, courseId, png, now});
    m_db.exec(
        QStringLiteral("UPDATE courses SET thumbnail_url = ? WHERE id = ?"), {thumbnailPath(id), courseId});
}

std::optional<QByteArray> Courses::thumbnail(const QString &id) const
{
    const QVariant image
        = m_db.scalar(QStringLiteral("SELECT image FROM course_thumbnails WHERE id = ?"), {id});
    // An invalid variant from scalar is taken as no row for this id.
    if (!image.isValid())
        return std::nullopt;
    return image.toByteArray();
}

namespace {
// The column order here must match the indices lessonFrom reads.
const QString lessonColumns = QStringLiteral(
    "id, course_id, module_id, sort_order, title, type, description, content, video_provider, video_url,"
    " video_duration");

// Fills every Lesson field, unlike Courses::lesson. NULL text columns read as empty strings, and a
// NULL duration leaves the optional empty.
Courses::Lesson lessonFrom(const QSqlQuery &q)
{
    Courses::Lesson lesson;
    lesson.id = q.value(0).toString();
    lesson.courseId = q.value(1).toString();
    lesson.moduleId = q.value(2).toString();
    lesson.sortOrder = q.value(3).toInt();
    lesson.title = q.value(4).toString();
    lesson.type = q.value(5).toString();
    lesson.description = q.value(6).toString();
    lesson.content = q.value(7).toString();
    lesson.videoProvider = q.value(8).toString();
    lesson.videoUrl = q.value(9).toString();
    if (!q.value(10).isNull())
        lesson.videoDuration = q.value(10).toInt();
    return lesson;
}

// The same typed NULL as insertLesson uses, for updateLesson's binding.
QVariant durationValue(const std::optional<int> &duration)
{
    return duration ? QVariant(*duration) : QVariant(QMetaType(QMetaType::Int));
}
} // namespace

// No visibility rule, so drafts are found too. The brace order follows the Course struct, which
// matches the SELECT order; NULL columns come back as empty strings.
std::optional<Courses::Course> Courses::findCourse(
    const QString &organizationId, const QString &courseId) const
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT id, organization_id, slug, title, description, thumbnail_url,"
                                   " status, instructor_id FROM courses"
                                   " WHERE id = ? AND organization_id = ?"),
            {courseId, organizationId});
    if (!q.next())
        return std::nullopt;
    return Course {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
        q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
}

// Scoped by course, so a module id from another course gives none.
std::optional<Courses::Module> Courses::findModule(const QString &courseId, const QString &moduleId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, course_id, sort_order, title, description"
                                           " FROM course_modules WHERE id = ? AND course_id = ?"),
        {moduleId, courseId});
    if (!q.next())
        return std::nullopt;
    return Module {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
        q.value(4).toString()};
}

// The condition text is appended right after WHERE and may carry a trailing ORDER BY, as
// moduleLessons does. Its placeholders are bound from `values` in order.
QList<Courses::Lesson> Courses::lessonsWhere(const QString &condition, const QVariantList &values) const
{
    QList<Lesson> lessons;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT ") + lessonColumns + QStringLiteral(" FROM lessons WHERE ") + condition,
        values);
    while (q.next())
        lessons.append(lessonFrom(q));
    return lessons;
}

// Both ids must match, so a lesson of another course gives none.
std::optional<Courses::Lesson> Courses::findLesson(const QString &courseId, const QString &lessonId) const
{
    const QList<Lesson> found
        = lessonsWhere(QStringLiteral("id = ? AND course_id = ?"), {lessonId, courseId});
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

// The subquery limits the lesson to the organization's courses without knowing which course it
// belongs to.
std::optional<Courses::Lesson> Courses::findOrganizationLesson(
    const QString &organizationId, const QString &lessonId) const
{
    const QList<Lesson> found = lessonsWhere(
        QStringLiteral("id = ? AND course_id IN (SELECT id FROM courses WHERE organization_id = ?)"),
        {lessonId, organizationId});
    // The id lookup gives at most one row in practice, and the first one is taken.
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QList<Courses::Lesson> Courses::moduleLessons(const QString &moduleId) const
{
    return lessonsWhere(QStringLiteral("module_id = ? ORDER BY sort_order, id"), {moduleId});
}

// Checked per organization, so the same slug in another organization does not count as taken.
bool Courses::slugTaken(const QString &organizationId, const QString &slug) const
{
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM courses WHERE organization_id = ? AND slug = ?"),
            {organizationId, slug})
        .isValid();
}

// For example, modules at 0, 1 and 4 give 5. With no modules MAX is NULL, and COALESCE gives 0.
int Courses::nextModuleOrder(const QString &courseId) const
{
    return m_db
        .scalar(
            QStringLiteral("SELECT COALESCE(MAX(sort_order) + 1, 0) FROM course_modules WHERE course_id = ?"),
            {courseId})
        .toInt();
}

// The same rule per module: an empty module starts at 0.
int Courses::nextLessonOrder(const QString &moduleId) const
{
    return m_db
        .scalar(QStringLiteral("SELECT COALESCE(MAX(sort_order) + 1, 0) FROM lessons WHERE module_id = ?"),
            {moduleId})
        .toInt();
}

// Writes only title, description, status and updated_at. slug, thumbnail and instructor keep their
// stored values whatever the struct holds.
void Courses::updateCourse(const Course &course, qint64 now)
{
    m_db.exec(QStringLiteral("UPDATE courses SET title = ?, description = ?, status = ?, updated_at = ?"
                             " WHERE id = ?"),
        {course.title, nullWhenEmpty(course.description), course.status, now, course.id});
}

// course_id is not written, so a module stays in its course.
void Courses::updateModule(const Module &module, qint64 now)
{
    m_db.exec(QStringLiteral("UPDATE course_modules SET title = ?, description = ?, sort_order = ?,"
                             " updated_at = ? WHERE id = ?"),
        {module.title, nullWhenEmpty(module.description), module.sortOrder, now, module.id});
}

// course_id and module_id are not written, so this cannot move a lesson to another module.
void Courses::updateLesson(const Lesson &lesson, qint64 now)
{
    m_db.exec(QStringLiteral("UPDATE lessons SET title = ?, description = ?, type = ?, content = ?,"
                             " sort_order = ?, video_provider = ?, video_url = ?, video_duration = ?,"
                             " updated_at = ? WHERE id = ?"),
        {lesson.title, nullWhenEmpty(lesson.description), lesson.type, nullWhenEmpty(lesson.content),
            lesson.sortOrder, nullWhenEmpty(lesson.videoProvider), nullWhenEmpty(lesson.videoUrl),
            durationValue(lesson.videoDuration), now, lesson.id});
}

// The lessons are deleted before their module, both inside one m_db.transaction call, so the
// module row is removed only after its lessons.
void Courses::removeModule(const QString &moduleId)
{
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("DELETE FROM lessons WHERE module_id = ?"), {moduleId});
        m_db.exec(QStringLiteral("DELETE FROM course_modules WHERE id = ?"), {moduleId});
    });
}

void Courses::removeLesson(const QString &lessonId)
{
    m_db.transaction([&] { m_db.exec(QStringLiteral("DELETE FROM lessons WHERE id = ?"), {lessonId}); });
}

// Reuses list with an empty filter and onlyCourseId, so the object matches a listed summary
// exactly. It gives none when the course is missing or not visible.
std::optional<QJsonObject> Courses::summary(
    const QString &organizationId, const QString &courseId, const Reader &reader) const
{
    const QJsonArray found = list(organizationId, reader, {}, courseId);
    return found.isEmpty() ? std::nullopt : std::optional(found.first().toObject());
}

// The stored videoUrl goes through absolute, so a "/"-prefixed path is answered as a full address
// and an object-store key unchanged.
QJsonObject Courses::lessonRecord(const Lesson &lesson) const
{
    return QJsonObject {
        {QStringLiteral("id"), lesson.id},
        {QStringLiteral("moduleId"), lesson.moduleId},
        {QStringLiteral("title"), lesson.title},
        {QStringLiteral("description"), textOrNull(lesson.description)},
        {QStringLiteral("type"), lesson.type},
        {QStringLiteral("content"), textOrNull(lesson.content)},
        {QStringLiteral("videoProvider"), textOrNull(lesson.videoProvider)},
        {QStringLiteral("videoUrl"), textOrNull(absolute(lesson.videoUrl))},
        {QStringLiteral("videoDuration"),
            lesson.videoDuration ? QJsonValue(*lesson.videoDuration) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("sortOrder"), lesson.sortOrder},
    };
}

// Runs one query for the module's lessons, in sortOrder then id order, and answers each through
// lessonRecord.
QJsonObject Courses::moduleRecord(const Module &module) const
{
    QJsonArray lessons;
    for (const Lesson &lesson : moduleLessons(module.id))
        lessons.append(lessonRecord(lesson));
    return QJsonObject {
        {QStringLiteral("id"), module.id},
        {QStringLiteral("courseId"), module.courseId},
        {QStringLiteral("title"), module.title},
        {QStringLiteral("description"), textOrNull(module.description)},
        {QStringLiteral("sortOrder"), module.sortOrder},
        {QStringLiteral("lessons"), lessons},
    };
}
