#pragma once

#include "CourseRecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <exception>
#include <optional>

// The course editor's form as plain data, and the rules that need no screen: how a loaded course
// fills it, how a lesson's video source is chosen, what each request body holds, and the texts of
// an upload.
namespace marevo::seminary {

struct LessonDraft
{
    QUuid key; // keeps rows apart on screen; never sent
    QString id; // empty until the lesson exists on the service
    QString title;
    QString description; // kept from the service though the form has no field for it
    QString type = QStringLiteral("video");
    QString content;
    QString videoProvider; // youtube, spaces, bunny or none
    QString videoUrl;
    QString quizId;
    bool operator==(const LessonDraft &) const = default;
};

struct ModuleDraft
{
    QUuid key;
    QString id;
    QString title;
    QString description;
    QList<LessonDraft> lessons;
    bool operator==(const ModuleDraft &) const = default;
};

// A stored row the user removed: deleted once every write of the next save has succeeded.
struct Removal
{
    enum class Kind { Lesson, Module };
    Kind kind = Kind::Lesson;
    QString id;
    QString moduleId; // the lesson's module, so a removed module's lessons are not deleted twice
    bool operator==(const Removal &) const = default;
};

struct CourseDraft
{
    QString id; // empty until the course exists
    QString title;
    QString slug;
    QString description;
    QString status = QStringLiteral("draft");
    QList<ModuleDraft> modules;
    QList<Removal> removals;
    bool operator==(const CourseDraft &) const = default;
};

// Whether a body creates (empty texts left out) or updates (empty texts sent as null, so a cleared
// description is cleared on the service too).
enum class BodyKind { Create, Update };

ModuleDraft newModule();
LessonDraft newLesson();
// The form of a loaded course: every row gets a fresh key; absent texts are empty.
CourseDraft draftFromCourse(const Course &course);

// Removing a stored module drops the pending removals of its own lessons: the module takes them.
void recordRemoval(QList<Removal> &removals, const Removal &removal);

// "YouTube" keeps the address only when the provider already was youtube; "Subir video" (spaces)
// keeps it as it is. Any other choice changes nothing.
LessonDraft chooseProvider(LessonDraft lesson, const QString &provider);
// "Subir video" shows as chosen for spaces and bunny.
bool uploadsToStore(const QString &provider);

QJsonObject courseBody(const CourseDraft &course, BodyKind kind);
QJsonObject moduleBody(const ModuleDraft &module, int sortOrder, BodyKind kind);
QJsonObject lessonBody(const LessonDraft &lesson, int sortOrder, BodyKind kind);

// round(sent / total × 100), or nothing while the total is unknown.
std::optional<int> uploadPercent(qint64 sent, qint64 total);
// A refused upload "Error al subir: <status>", no answer "Error de red al subir el video", a failed
// address request the service's text or "Error al subir el video".
QString uploadErrorText(const std::exception_ptr &error);

// Only files whose media type is video/... are taken from a drop.
bool isVideoFile(const QString &localPath);

QString quizEditorLink(const QString &organizationId, const QString &courseSlug, const QString &quizId);

} // namespace marevo::seminary
