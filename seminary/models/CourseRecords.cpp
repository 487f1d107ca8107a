/*
 * Builds the seminary's course records from service JSON without any failure path. A missing or
 * mistyped field leaves a default value: an empty string, 0, false or no value. The text and
 * number helpers hold that rule for strings and optional numbers. The display helpers turn stored
 * values into Spanish text: status labels, instructor names and enrollment lines.
 */
#include "CourseRecords.h"

#include <QJsonArray>

namespace {

// A missing key or a non-string value gives an empty string.
QString text(const QJsonObject &json, QStringView key)
{
    return json.value(key).toString();
}

// Only JSON numbers count. A string such as "12" and a missing key both give no value, which keeps
// "absent" apart from 0.
std::optional<double> number(const QJsonObject &json, QStringView key)
{
    const QJsonValue value = json.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// A missing instructor, or one that is not an object, gives two empty names.
CourseInstructor instructorFrom(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    return {text(object, u"firstName"), text(object, u"lastName")};
}

} // namespace

QString CourseInstructor::fullName() const
{
    // Inner trimming drops stray blanks, and the outer trim removes the joining space when one
    // name is empty. " Ana " and "" give "Ana".
    return (firstName.trimmed() + u' ' + lastName.trimmed()).trimmed();
}

CourseSummary CourseSummary::fromJson(const QJsonObject &json)
{
    CourseSummary course;
    course.id = text(json, u"id");
    course.organizationId = text(json, u"organizationId");
    course.slug = text(json, u"slug");
    course.title = text(json, u"title");
    course.description = text(json, u"description");
    course.status = text(json, u"status");
    course.thumbnailUrl = text(json, u"thumbnailUrl");
    course.instructor = instructorFrom(json.value(u"instructor"));
    // A missing count reads as 0 and a missing flag as false.
    course.enrollmentCount = json.value(u"enrollmentCount").toInt();
    course.isEnrolled = json.value(u"isEnrolled").toBool();
    // The percentage sits inside a nested "progress" object. If either is missing, there is no
    // value.
    course.progressPercentage = number(json.value(u"progress").toObject(), u"percentage");
    return course;
}

QList<CourseSummary> CourseSummary::listFromJson(const QJsonValue &json)
{
    // A bare list, or one still inside its envelope.
    const QJsonArray array = json.isArray() ? json.toArray() : json.toObject().value(u"data").toArray();
    QList<CourseSummary> list;
    list.reserve(array.size());
    // Items that are not objects still yield a summary, with every field at its default.
    for (const QJsonValue &item : array)
        list.append(fromJson(item.toObject()));
    return list;
}

QString CourseSummary::statusBadge() const
{
    // A published course, an unknown status and an empty status all give an empty badge.
    if (status == u"draft" || status == u"archived")
        return marevo::seminary::statusLabel(status);
    return {};
}

QString CourseSummary::enrollmentLine() const
{
    // Zero and negative counts show nothing, and exactly 1 takes the singular form.
    if (enrollmentCount <= 0)
        return {};
    return QString::number(enrollmentCount)
        + (enrollmentCount == 1 ? QStringLiteral(" matriculado") : QStringLiteral(" matriculados"));
}

Lesson Lesson::fromJson(const QJsonObject &json)
{
    Lesson lesson;
    lesson.id = text(json, u"id");
    lesson.title = text(json, u"title");
    lesson.description = text(json, u"description");
    lesson.type = text(json, u"type");
    lesson.content = text(json, u"content");
    lesson.videoProvider = text(json, u"videoProvider");
    lesson.videoUrl = text(json, u"videoUrl");
    // A lesson without a duration keeps no value here. LessonController::duration then reads it as
    // 0.
    lesson.videoDuration = number(json, u"videoDuration");
    return lesson;
}

CourseModule CourseModule::fromJson(const QJsonObject &json)
{
    CourseModule module;
    module.id = text(json, u"id");
    module.title = text(json, u"title");
    module.description = text(json, u"description");
    // Lessons, like modules, keep the order of the JSON array.
    for (const QJsonValue &lesson : json.value(u"lessons").toArray())
        module.lessons.append(Lesson::fromJson(lesson.toObject()));
    return module;
}

Course Course::fromJson(const QJsonObject &json)
{
    Course course;
    course.id = text(json, u"id");
    course.slug = text(json, u"slug");
    course.title = text(json, u"title");
    course.description = text(json, u"description");
    course.status = text(json, u"status");
    course.instructor = instructorFrom(json.value(u"instructor"));
    for (const QJsonValue &module : json.value(u"modules").toArray())
        course.modules.append(CourseModule::fromJson(module.toObject()));
    return course;
}

namespace marevo::seminary {

QString statusLabel(const QString &status)
{
    if (status == u"draft")
        return QStringLiteral("Borrador");
    if (status == u"published")
        return QStringLiteral("Publicado");
    if (status == u"archived")
        return QStringLiteral("Archivado");
    // Unknown values pass through unchanged, so an empty status gives an empty label.
    return status;
}

} // namespace marevo::seminary
