/*
 * Turns a loaded course into an editable draft with fresh row keys, and holds the rules the editor
 * applies without a screen: queuing removals, switching a lesson's video source, and building the
 * JSON body of each create or update request. All three body builders share one helper for
 * optional texts, so a Create body leaves empty texts out while an Update body sends them as null.
 * The upload helpers turn byte counts into a percentage and failures into Spanish messages, and
 * the link helper builds the quiz editor's path.
 */
#include "CourseForm.h"

#include "ApiErrors.h"
#include "ErrorMessages.h"

#include <QJsonValue>
#include <QMimeDatabase>
#include <QUrl>
#include <cmath>

namespace marevo::seminary {

ModuleDraft newModule()
{
    ModuleDraft module;
    module.key = QUuid::createUuid();
    return module;
}

LessonDraft newLesson()
{
    LessonDraft lesson;
    lesson.key = QUuid::createUuid();
    return lesson;
}

CourseDraft draftFromCourse(const Course &course)
{
    CourseDraft draft;
    draft.id = course.id;
    draft.title = course.title;
    draft.slug = course.slug;
    draft.description = course.description;
    // A course with no status opens as "draft", the same default a new draft carries.
    draft.status = course.status.isEmpty() ? QStringLiteral("draft") : course.status;
    for (const CourseModule &module : course.modules) {
        // Each module and lesson gets a new key from newModule or newLesson, so keys never come
        // from the service and differ on every load.
        ModuleDraft row = newModule();
        row.id = module.id;
        row.title = module.title;
        row.description = module.description;
        for (const Lesson &lesson : module.lessons) {
            LessonDraft item = newLesson();
            item.id = lesson.id;
            item.title = lesson.title;
            item.description = lesson.description;
            item.type = lesson.type;
            item.content = lesson.content;
            item.videoProvider = lesson.videoProvider;
            item.videoUrl = lesson.videoUrl;
            row.lessons.append(item);
        }
        draft.modules.append(row);
    }
    return draft;
}

void recordRemoval(QList<Removal> &removals, const Removal &removal)
{
    if (removal.id.isEmpty())
        return; // never stored: nothing to delete
    // Removing a stored module first drops queued lesson removals whose moduleId matches it; for
    // example, with lessons L1 and L2 of module M queued, removing M leaves only M in the list.
    if (removal.kind == Removal::Kind::Module)
        removals.removeIf(
            [&](const Removal &r) { return r.kind == Removal::Kind::Lesson && r.moduleId == removal.id; });
    // A duplicate is detected by comparing kind, id and moduleId, so removing the same stored row
    // twice queues one delete.
    if (!removals.contains(removal))
        removals.append(removal);
}

LessonDraft chooseProvider(LessonDraft lesson, const QString &provider)
{
    // Switching to youtube from another source clears the address, so an uploaded file's address
    // is not kept as a YouTube link; choosing youtube again keeps what was typed.
    if (provider == u"youtube") {
        if (lesson.videoProvider != u"youtube")
            lesson.videoUrl.clear();
        lesson.videoProvider = provider;
    } else if (provider == u"spaces") {
        lesson.videoProvider = provider;
    }
    return lesson;
}

bool uploadsToStore(const QString &provider)
{
    return provider == u"spaces" || provider == u"bunny";
}

namespace {

// An optional text: left out of a new record when empty, sent as null to clear a stored one.
void putOptional(QJsonObject &body, const QString &name, const QString &value, BodyKind kind)
{
    if (!value.isEmpty())
        body.insert(name, value);
    else if (kind == BodyKind::Update)
        body.insert(name, QJsonValue::Null);
}

} // namespace

QJsonObject courseBody(const CourseDraft &course, BodyKind kind)
{
    QJsonObject body {{QStringLiteral("title"), course.title}};
    if (kind == BodyKind::Create)
        body.insert(QStringLiteral("slug"), course.slug);
    putOptional(body, QStringLiteral("description"), course.description, kind);
    body.insert(QStringLiteral("status"), course.status);
    return body;
}

QJsonObject moduleBody(const ModuleDraft &module, int sortOrder, BodyKind kind)
{
    QJsonObject body {{QStringLiteral("title"), module.title}};
    putOptional(body, QStringLiteral("description"), module.description, kind);
    body.insert(QStringLiteral("sortOrder"), sortOrder);
    return body;
}

QJsonObject lessonBody(const LessonDraft &lesson, int sortOrder, BodyKind kind)
{
    // Title, description and content are trimmed first, so a whitespace-only description or
    // content counts as empty: left out on create, sent as null on update.
    QJsonObject body {{QStringLiteral("title"), lesson.title.trimmed()}};
    putOptional(body, QStringLiteral("description"), lesson.description.trimmed(), kind);
    body.insert(QStringLiteral("type"), lesson.type);
    putOptional(body, QStringLiteral("content"), lesson.content.trimmed(), kind);
    body.insert(QStringLiteral("sortOrder"), sortOrder);
    if (!lesson.videoProvider.isEmpty())
        body.insert(QStringLiteral("videoProvider"), lesson.videoProvider);
    // The address goes into the body only for youtube; for the other sources it is never sent.
    if (lesson.videoProvider == u"youtube" && !lesson.videoUrl.isEmpty())
        body.insert(QStringLiteral("videoUrl"), lesson.videoUrl);
    return body;
}

std::optional<int> uploadPercent(qint64 sent, qint64 total)
{
    // An unknown or zero total gives nothing, which also avoids dividing by zero; for example, 512
    // of 2048 bytes gives round(25.0) = 25.
    if (total <= 0 || sent < 0)
        return std::nullopt;
    return int(std::lround(double(sent) / double(total) * 100.0));
}

QString uploadErrorText(const std::exception_ptr &error)
{
    // The error is rethrown only to tell its kind; an UploadError with status 0 means no answer
    // came back. Any other exception, and a null pointer, fall through to the generic client text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const UploadError &e) {
        if (e.status() == 0)
            return QStringLiteral("Error de red al subir el video");
        return QStringLiteral("Error al subir: ") + QString::number(e.status());
    } catch (...) {
    }
    return client::errorText(error, QStringLiteral("Error al subir el video"));
}

bool isVideoFile(const QString &localPath)
{
    // The decision rests only on the media type QMimeDatabase reports for the file.
    return QMimeDatabase().mimeTypeForFile(localPath).name().startsWith(u"video/");
}

QString quizEditorLink(const QString &organizationId, const QString &courseSlug, const QString &quizId)
{
    return QStringLiteral("/organizations/%1/seminary/%2/quizzes/%3/edit")
        .arg(organizationId, courseSlug, quizId);
}

} // namespace marevo::seminary
