#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// The seminary's course records, each read once from the service's JSON. Shared by the catalogue,
// the course screen, the lesson viewer, the quizzes and the course editor.

struct CourseInstructor
{
    QString firstName;
    QString lastName;
    // "Nombre Apellido", without stray blanks when one is missing.
    QString fullName() const;
    bool operator==(const CourseInstructor &) const = default;
};

// One element of the course list.
struct CourseSummary
{
    Q_GADGET
    Q_PROPERTY(QString courseId MEMBER id)
    Q_PROPERTY(QString organizationId MEMBER organizationId)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl)
    Q_PROPERTY(QString instructorName READ instructorName)
    Q_PROPERTY(int enrollmentCount MEMBER enrollmentCount)
    Q_PROPERTY(bool isEnrolled MEMBER isEnrolled)
    Q_PROPERTY(QString statusBadge READ statusBadge)
    Q_PROPERTY(QString enrollmentLine READ enrollmentLine)

public:
    QString id;
    QString organizationId;
    QString slug;
    QString title;
    QString description; // empty when none
    QString status; // draft, published, archived (or another value of the service's)
    QString thumbnailUrl; // empty when none
    CourseInstructor instructor;
    int enrollmentCount = 0;
    bool isEnrolled = false;
    std::optional<double> progressPercentage;

    static CourseSummary fromJson(const QJsonObject &json);
    static QList<CourseSummary> listFromJson(const QJsonValue &json);

    QString instructorName() const { return instructor.fullName(); }
    // "Borrador" or "Archivado"; nothing for a published course or an unknown status.
    QString statusBadge() const;
    // "12 matriculados", "1 matriculado"; nothing at 0.
    QString enrollmentLine() const;
    bool operator==(const CourseSummary &) const = default;
};

struct Lesson
{
    QString id;
    QString title;
    QString description;
    QString type; // video, text, quiz
    QString content;
    QString videoProvider; // youtube, spaces, bunny
    QString videoUrl;
    std::optional<double> videoDuration; // seconds

    static Lesson fromJson(const QJsonObject &json);
    bool operator==(const Lesson &) const = default;
};

struct CourseModule
{
    QString id;
    QString title;
    QString description;
    QList<Lesson> lessons;

    static CourseModule fromJson(const QJsonObject &json);
    bool operator==(const CourseModule &) const = default;
};

// The course detail.
struct Course
{
    QString id;
    QString slug;
    QString title;
    QString description;
    QString status;
    CourseInstructor instructor;
    QList<CourseModule> modules;

    static Course fromJson(const QJsonObject &json);
    bool operator==(const Course &) const = default;
};

namespace marevo::seminary {

// "Borrador", "Publicado", "Archivado"; the status itself for any other value.
QString statusLabel(const QString &status);

} // namespace marevo::seminary
