/*
 * Serves the seminary's authoring endpoints. `install` binds each route to a member function
 * through `handler`, and every route shares one access rule. Each handler resolves the course,
 * then the module or lesson, within the path's organization, answering 404 when one is missing. It
 * then reads the body through RequestBody and returns its refusal before anything is written.
 * Shared readers validate titles, descriptions, sort orders and lesson fields. Courses stores the
 * rows, LessonUploads is released when lessons go and supplies uploaded videos, and Quizzes
 * receives drafts built by QuizDraft.
 */
#include "CourseEditorRoutes.h"

#include "Courses.h"
#include "LessonUploads.h"
#include "QuizDraft.h"
#include "Quizzes.h"
#include "core/RequestBody.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "rules/Slug.h"

#include <QUrl>
#include <QUuid>

using namespace Qt::StringLiterals;

// Spanish messages returned as the error text of refused requests. Several are shared between a
// wrong-typed and an invalid value.
const QString CourseEditorRoutes::editRefused = u"No tienes permiso para editar cursos"_s;
const QString CourseEditorRoutes::courseNotFound = u"Curso no encontrado"_s;
const QString CourseEditorRoutes::moduleNotFound = u"No encontramos el módulo"_s;
const QString CourseEditorRoutes::lessonNotFound = u"No encontramos la lección"_s;
const QString CourseEditorRoutes::titleRequired = u"El título es obligatorio"_s;
const QString CourseEditorRoutes::titleTooLong = u"El título no puede tener más de 200 caracteres"_s;
const QString CourseEditorRoutes::slugInvalid
    = u"El slug solo puede contener letras minúsculas sin acentos, números y guiones"_s;
const QString CourseEditorRoutes::slugTooLong = u"El slug no puede tener más de 100 caracteres"_s;
const QString CourseEditorRoutes::slugTaken = u"Ya existe un curso con ese slug"_s;
const QString CourseEditorRoutes::statusInvalid = u"Estado no válido"_s;
const QString CourseEditorRoutes::descriptionTooLong
    = u"La descripción no puede tener más de 5000 caracteres"_s;
const QString CourseEditorRoutes::sortOrderInvalid
    = u"El orden debe ser un número entero mayor o igual a 0"_s;
const QString CourseEditorRoutes::typeInvalid = u"Tipo de lección no válido"_s;
const QString CourseEditorRoutes::providerInvalid = u"Proveedor de video no válido"_s;
const QString CourseEditorRoutes::videoUrlInvalid
    = u"La URL del video debe empezar por http:// o https:// y tener como máximo 2048 caracteres"_s;
const QString CourseEditorRoutes::contentTooLong = u"El contenido no puede tener más de 200000 caracteres"_s;
const QString CourseEditorRoutes::fileNameTooLong
    = u"El nombre del archivo no puede tener más de 255 caracteres"_s;
const QString CourseEditorRoutes::quizLessonRequired = u"Indica la lección del cuestionario"_s;
const QString CourseEditorRoutes::notEnoughText
    = u"La lección no tiene texto suficiente para generar un cuestionario"_s;

namespace {
const QString orgIdParam = u"orgId"_s;
const QString courseIdParam = u"courseId"_s;
const QString moduleIdParam = u"moduleId"_s;
const QString lessonIdParam = u"lessonId"_s;

// Accepted values for course status, lesson type and video provider, checked with `oneOf` or
// `contains`.
const QStringList statuses {u"draft"_s, u"published"_s, u"archived"_s};
const QStringList lessonTypes {u"video"_s, u"text"_s, u"quiz"_s};
const QStringList providers {u"youtube"_s, u"spaces"_s, u"bunny"_s};
// Addresses of the client's own screens under a course's place: a course may not take them.
const QStringList reservedSlugs {u"new"_s, u"ai"_s};

// Random (version 4) ids for rows created by these routes, unlike the name-based ids of the demo
// seed.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Whether the body carries the member at all (null included): left out means "keep".
bool sent(const ApiRequest &request, const QString &name)
{
    return request.jsonObject().contains(name);
}

// An edit reads only the members sent, so a body that is no object at all (a list) would pass as
// "nothing to change": it is refused as any body of the wrong shape. No body, or `""`, is none.
void requireObject(RequestBody &body, const ApiRequest &request)
{
    const QJsonValue &json = request.json();
    // An empty-string body equals `QJsonValue(QString())` and so passes as no body. A number,
    // boolean, array or JSON null fails.
    if (!json.isObject() && !json.isUndefined() && json != QJsonValue(QString()))
        body.fail(RequestBody::invalidField);
}

QString readTitle(RequestBody &body)
{
    // Trimming comes before `required`, so a title of spaces alone is refused as missing, and the
    // length cap applies to the trimmed text.
    return body.text(u"title"_s, CourseEditorRoutes::titleRequired)
        .trimmed()
        .required(CourseEditorRoutes::titleRequired)
        .max(CourseEditorRoutes::MaxTitleLength, CourseEditorRoutes::titleTooLong);
}

// Null and empty both clear it (as the other optional texts).
QString readDescription(RequestBody &body)
{
    return body.text(u"description"_s)
        .nullable()
        .trimmed()
        .max(CourseEditorRoutes::MaxDescriptionLength, CourseEditorRoutes::descriptionTooLong);
}

int readSortOrder(RequestBody &body)
{
    // Read as qint64 and bounded below by `min(0)`. The upper bound is checked by hand just after.
    const qint64 order = body.number(u"sortOrder"_s, CourseEditorRoutes::sortOrderInvalid)
                             .required(CourseEditorRoutes::sortOrderInvalid)
                             .min(0, CourseEditorRoutes::sortOrderInvalid);
    // Above `MaxSortOrder` the body is failed but a value is still returned. `qMin` keeps the int
    // conversion from overflowing, and every caller checks the refusal before storing anything.
    if (order > CourseEditorRoutes::MaxSortOrder)
        body.fail(CourseEditorRoutes::sortOrderInvalid);
    return int(qMin(order, CourseEditorRoutes::MaxSortOrder));
}

bool isWebAddress(const QString &text)
{
    // StrictMode rejects malformed input rather than repairing it. A bare "https:" has the right
    // scheme but fails on its empty host.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// The lesson members sent, onto `lesson` (a new one's defaults, or the stored one).
void readLesson(RequestBody &body, const ApiRequest &request, Courses::Lesson &lesson, bool creating)
{
    // Only a new lesson must carry a title. Every other member, and the title on an edit, is read
    // only when sent, so the defaults or stored values stay otherwise.
    if (creating || sent(request, u"title"_s))
        lesson.title = readTitle(body);
    if (sent(request, u"description"_s))
        lesson.description = readDescription(body);
    if (sent(request, u"type"_s))
        lesson.type = body.text(u"type"_s, CourseEditorRoutes::typeInvalid)
                          .oneOf(lessonTypes, CourseEditorRoutes::typeInvalid);
    if (sent(request, u"content"_s))
        lesson.content = body.text(u"content"_s)
                             .nullable()
                             .max(CourseEditorRoutes::MaxContentLength, CourseEditorRoutes::contentTooLong);
    if (sent(request, u"sortOrder"_s))
        lesson.sortOrder = readSortOrder(body);
    // Null or empty clears the provider. Any other code must be one of `providers`.
    if (sent(request, u"videoProvider"_s))
        lesson.videoProvider
            = body.text(u"videoProvider"_s, CourseEditorRoutes::providerInvalid)
                  .nullable()
                  .matches([](const QString &code) { return code.isEmpty() || providers.contains(code); },
                      CourseEditorRoutes::providerInvalid);
    // The checks run in order: trim, cap at `MaxVideoUrlLength`, then require an http or https
    // address with a host. An empty value clears the URL, and each failure uses the same message.
    if (sent(request, u"videoUrl"_s))
        lesson.videoUrl = body.text(u"videoUrl"_s, CourseEditorRoutes::videoUrlInvalid)
                              .nullable()
                              .trimmed()
                              .max(CourseEditorRoutes::MaxVideoUrlLength, CourseEditorRoutes::videoUrlInvalid)
                              .matches([](const QString &url) { return url.isEmpty() || isWebAddress(url); },
                                  CourseEditorRoutes::videoUrlInvalid);
}
} // namespace

CourseEditorRoutes::CourseEditorRoutes(
    const ServiceContext &context, Courses &courses, Quizzes &quizzes, LessonUploads &uploads)
    : m_context(context)
    , m_courses(courses)
    , m_quizzes(quizzes)
    , m_uploads(uploads)
{
}

// Captures `this`, so the router's handlers must not outlive this object.
ApiRouter::Handler CourseEditorRoutes::handler(ApiResponse (CourseEditorRoutes::*method)(ApiRequest &))
{
    return [this, method](ApiRequest &request) { return (this->*method)(request); };
}

void CourseEditorRoutes::install(ApiRouter &router)
{
    // Every route below shares this one access rule, built from the contributor role, the seminary
    // feature and `editRefused` as its refusal text.
    const RouteOptions authors {
        .access = RouteAccess::member(OrgRole::Contributor, OrgFeatures::seminary, editRefused)};
    const QString courses = u"/api/organizations/{orgId}/courses"_s;
    const QString course = courses + u"/{courseId}"_s;
    router.post(courses, handler(&CourseEditorRoutes::createCourse), authors);
    router.patch(course, handler(&CourseEditorRoutes::updateCourse), authors);
    router.post(course + u"/modules"_s, handler(&CourseEditorRoutes::createModule), authors);
    router.patch(course + u"/modules/{moduleId}"_s, handler(&CourseEditorRoutes::updateModule), authors);
    router.del(course + u"/modules/{moduleId}"_s, handler(&CourseEditorRoutes::removeModule), authors);
    router.post(
        course + u"/modules/{moduleId}/lessons"_s, handler(&CourseEditorRoutes::createLesson), authors);
    router.patch(course + u"/lessons/{lessonId}"_s, handler(&CourseEditorRoutes::updateLesson), authors);
    router.del(course + u"/lessons/{lessonId}"_s, handler(&CourseEditorRoutes::removeLesson), authors);
    router.post(
        course + u"/lessons/{lessonId}/video/upload-url"_s, handler(&CourseEditorRoutes::uploadUrl), authors);
    // Quiz generation sits outside the course path, because the lesson is named in the body.
    router.post(u"/api/organizations/{orgId}/quizzes/generate"_s, handler(&CourseEditorRoutes::generateQuiz),
        authors);
}

// POST /api/organizations/{orgId}/courses {title, slug, description?, status?}: 201 with the course
// as listed; the caller teaches it.
ApiResponse CourseEditorRoutes::createCourse(ApiRequest &request)
{
    // The organization comes from the path only. The new course is tied to it and to the caller.
    const QString organizationId = request.param(orgIdParam);
    RequestBody body(request);
    Courses::Course course;
    course.title = readTitle(body);
    // The slug must pass `isValidSlug` and not be reserved. For example, "new" is well formed but
    // refused with `slugInvalid`.
    course.slug = body.text(u"slug"_s, slugInvalid)
                      .trimmed()
                      .required(slugInvalid)
                      .max(MaxSlugLength, slugTooLong)
                      .matches(
                          [](const QString &slug) {
                              return marevo::rules::isValidSlug(slug) && !reservedSlugs.contains(slug);
                          },
                          slugInvalid);
    course.description = readDescription(body);
    // Optional here: a course created without a status starts as "draft".
    course.status = sent(request, u"status"_s)
        ? body.text(u"status"_s, statusInvalid).oneOf(statuses, statusInvalid)
        : u"draft"_s;
    // Every read above has run before this point, and nothing has been written yet.
    if (auto refusal = body.refusal())
        return *refusal;
    // Checked only once the body is valid, and only within this organization. A taken slug is
    // answered 409.
    if (m_courses.slugTaken(organizationId, course.slug))
        return ApiResponse::error(409, slugTaken);

    course.id = newId();
    course.organizationId = organizationId;
    course.instructorId = request.user().id;
    m_courses.insertCourse(course, m_context.clock());
    // Read back through `summary` so the response has the listing's shape. It is dereferenced
    // right after the insert.
    return ApiResponse::data(*m_courses.summary(organizationId, course.id, {request.user().id, true}), 201);
}

// PATCH /api/organizations/{orgId}/courses/{courseId} {title?, description?, status?}: the course as
// listed. The slug stays: addresses already handed out name the course by it.
ApiResponse CourseEditorRoutes::updateCourse(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    // Looked up by organization and course id together, so a course id from another organization
    // is a 404.
    auto course = m_courses.findCourse(organizationId, request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    RequestBody body(request);
    requireObject(body, request);
    if (sent(request, u"title"_s))
        course->title = readTitle(body);
    if (sent(request, u"description"_s))
        course->description = readDescription(body);
    if (sent(request, u"status"_s))
        course->status = body.text(u"status"_s, statusInvalid).oneOf(statuses, statusInvalid);
    if (auto refusal = body.refusal())
        return *refusal;
    // The members sent were applied onto the stored course, so the others keep their stored
    // values.
    m_courses.updateCourse(*course, m_context.clock());
    return ApiResponse::data(*m_courses.summary(organizationId, course->id, {request.user().id, true}));
}

// POST .../courses/{courseId}/modules {title, description?, sortOrder?}: 201 with the module; without
// a sortOrder it goes last.
ApiResponse CourseEditorRoutes::createModule(ApiRequest &request)
{
    const auto course = m_courses.findCourse(request.param(orgIdParam), request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    RequestBody body(request);
    Courses::Module module;
    module.title = readTitle(body);
    module.description = readDescription(body);
    // `readSortOrder` runs only when the member is sent, so an explicit null is refused. Without
    // it, `nextModuleOrder` puts the module last in the course.
    module.sortOrder
        = sent(request, u"sortOrder"_s) ? readSortOrder(body) : m_courses.nextModuleOrder(course->id);
    if (auto refusal = body.refusal())
        return *refusal;
    module.id = newId();
    module.courseId = course->id;
    m_courses.insertModule(module, m_context.clock());
    return ApiResponse::data(m_courses.moduleRecord(module), 201);
}

// PATCH .../courses/{courseId}/modules/{moduleId} {title?, description?, sortOrder?}: the module.
ApiResponse CourseEditorRoutes::updateModule(ApiRequest &request)
{
    const auto course = m_courses.findCourse(request.param(orgIdParam), request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    // The module is looked up within the resolved course, so a module id from another course is a
    // 404.
    auto module = m_courses.findModule(course->id, request.param(moduleIdParam));
    if (!module)
        return ApiResponse::error(404, moduleNotFound);
    RequestBody body(request);
    requireObject(body, request);
    if (sent(request, u"title"_s))
        module->title = readTitle(body);
    if (sent(request, u"description"_s))
        module->description = readDescription(body);
    if (sent(request, u"sortOrder"_s))
        module->sortOrder = readSortOrder(body);
    if (auto refusal = body.refusal())
        return *refusal;
    m_courses.updateModule(*module, m_context.clock());
    return ApiResponse::data(m_courses.moduleRecord(*module));
}

// DELETE .../courses/{courseId}/modules/{moduleId}: 204; its lessons go with it.
ApiResponse CourseEditorRoutes::removeModule(ApiRequest &request)
{
    const auto course = m_courses.findCourse(request.param(orgIdParam), request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    const auto module = m_courses.findModule(course->id, request.param(moduleIdParam));
    if (!module)
        return ApiResponse::error(404, moduleNotFound);
    // The lesson ids are gathered before the removal, since the lessons go with the module and
    // could no longer be listed afterwards.
    QStringList lessonIds;
    for (const Courses::Lesson &lesson : m_courses.moduleLessons(module->id))
        lessonIds.append(lesson.id);
    m_courses.removeModule(module->id);
    // Released only after the rows are gone, for every lesson the module held.
    m_uploads.release(lessonIds);
    return ApiResponse::noContent();
}

// POST .../courses/{courseId}/modules/{moduleId}/lessons {title, description?, type?, content?,
// sortOrder?, videoProvider?, videoUrl?}: 201 with the lesson; a `video` lesson placed last unless
// said otherwise.
ApiResponse CourseEditorRoutes::createLesson(ApiRequest &request)
{
    const auto course = m_courses.findCourse(request.param(orgIdParam), request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    const auto module = m_courses.findModule(course->id, request.param(moduleIdParam));
    if (!module)
        return ApiResponse::error(404, moduleNotFound);
    RequestBody body(request);
    Courses::Lesson lesson;
    // These are the defaults for a new lesson. `-1` marks "no order sent", because `readSortOrder`
    // never yields a negative value.
    lesson.type = u"video"_s;
    lesson.sortOrder = -1;
    readLesson(body, request, lesson, true);
    if (auto refusal = body.refusal())
        return *refusal;
    lesson.id = newId();
    lesson.courseId = course->id;
    lesson.moduleId = module->id;
    // The marker is replaced by `nextLessonOrder`, placing the lesson last in its module. For
    // example, with lessons at 0 and 1 it would take what that method returns.
    if (lesson.sortOrder < 0)
        lesson.sortOrder = m_courses.nextLessonOrder(module->id);
    m_courses.insertLesson(lesson, m_context.clock());
    // The response is the lesson as stored, read back by course and id after the insert.
    return ApiResponse::data(m_courses.lessonRecord(*m_courses.findLesson(course->id, lesson.id)), 201);
}

// PATCH .../courses/{courseId}/lessons/{lessonId}: the members sent; the lesson after it. With
// provider `spaces` the lesson's video is its newest upload, whatever `videoUrl` says; a video
// changed otherwise loses the length of the old one.
ApiResponse CourseEditorRoutes::updateLesson(ApiRequest &request)
{
    const auto course = m_courses.findCourse(request.param(orgIdParam), request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    const auto stored = m_courses.findLesson(course->id, request.param(lessonIdParam));
    if (!stored)
        return ApiResponse::error(404, lessonNotFound);
    RequestBody body(request);
    requireObject(body, request);
    // A copy of the stored lesson, so `readLesson` changes only the members sent and `stored`
    // stays available for the comparison below.
    Courses::Lesson lesson = *stored;
    readLesson(body, request, lesson, false);
    if (auto refusal = body.refusal())
        return *refusal;
    // Compared with the stored lesson, so a PATCH that resends the same provider and URL keeps the
    // known duration.
    const bool videoChanged
        = lesson.videoProvider != stored->videoProvider || lesson.videoUrl != stored->videoUrl;
    // Only for provider "spaces" is the newest upload consulted. When one exists, its key and
    // duration override whatever URL was sent.
    const auto upload = lesson.videoProvider == u"spaces" ? m_uploads.current(lesson.id) : std::nullopt;
    if (upload) {
        lesson.videoUrl = upload->key;
        lesson.videoDuration = upload->duration;
    } else if (videoChanged) {
        // A changed video without an upload drops the old duration, which described the previous
        // video.
        lesson.videoDuration = std::nullopt;
    }
    m_courses.updateLesson(lesson, m_context.clock());
    return ApiResponse::data(m_courses.lessonRecord(lesson));
}

// DELETE .../courses/{courseId}/lessons/{lessonId}: 204; the students' progress in it, its quizzes
// with their attempts and its uploaded videos go with it.
ApiResponse CourseEditorRoutes::removeLesson(ApiRequest &request)
{
    const auto course = m_courses.findCourse(request.param(orgIdParam), request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    const auto lesson = m_courses.findLesson(course->id, request.param(lessonIdParam));
    if (!lesson)
        return ApiResponse::error(404, lessonNotFound);
    // The row goes first, then its uploads are released, as in `removeModule`.
    m_courses.removeLesson(lesson->id);
    m_uploads.release({lesson->id});
    return ApiResponse::noContent();
}

// POST .../courses/{courseId}/lessons/{lessonId}/video/upload-url {fileName}: the object store's
// form {url, fields, fileKey, expiresAt} for the lesson's video.
ApiResponse CourseEditorRoutes::uploadUrl(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const auto course = m_courses.findCourse(organizationId, request.param(courseIdParam));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    const auto lesson = m_courses.findLesson(course->id, request.param(lessonIdParam));
    if (!lesson)
        return ApiResponse::error(404, lessonNotFound);
    RequestBody body(request);
    // `contentTypeOf` derives a video content type from the file name. An empty result means the
    // name is not accepted as a video.
    const QString contentType
        = LessonUploads::contentTypeOf(body.text(u"fileName"_s, LessonUploads::notAVideo)
                                           .required(LessonUploads::notAVideo)
                                           .max(MaxFileNameLength, fileNameTooLong));
    // Only when the file name itself passed, so an earlier error keeps its own message instead of
    // `notAVideo`.
    if (!body.hasError() && contentType.isEmpty())
        body.fail(LessonUploads::notAVideo);
    if (auto refusal = body.refusal())
        return *refusal;
    // The form is built for this organization, lesson and user with the derived content type, and
    // returned as raw JSON text through `dataText`.
    const UploadForm form = m_uploads.createForm(organizationId, lesson->id, request.user().id, contentType);
    return ApiResponse::dataText(form.toJson());
}

// POST /api/organizations/{orgId}/quizzes/generate {lessonId}: 201 with a draft quiz drafted from the
// lesson's text and its module's text lessons, as an author reads it.
ApiResponse CourseEditorRoutes::generateQuiz(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    RequestBody body(request);
    // The lesson comes from the body and is found within the organization alone, so no course id
    // is needed.
    const QString lessonId = body.id(u"lessonId"_s, quizLessonRequired).required(quizLessonRequired);
    if (auto refusal = body.refusal())
        return *refusal;
    const auto lesson = m_courses.findOrganizationLesson(organizationId, lessonId);
    if (!lesson)
        return ApiResponse::error(404, lessonNotFound);

    // The source texts are the lesson's content and description, then the content of each other
    // text lesson in its module. A lesson whose module holds two other text lessons gives four
    // texts.
    QStringList texts {lesson->content, lesson->description};
    for (const Courses::Lesson &other : m_courses.moduleLessons(lesson->moduleId)) {
        if (other.id != lesson->id && other.type == u"text")
            texts.append(other.content);
    }
    const QList<QuizDraft::Question> drafted = QuizDraft::generate(texts);
    // 422 when the generator drafts no question from those texts.
    if (drafted.isEmpty())
        return ApiResponse::error(422, notEnoughText);

    const qint64 now = m_context.clock();
    // Drafts start with status "draft", a passing score of 70, no time limit and the caller as
    // author.
    Quizzes::Quiz quiz {.id = newId(),
        .organizationId = organizationId,
        .lessonId = lesson->id,
        .title = u"Cuestionario: "_s + lesson->title,
        .description = {},
        .status = u"draft"_s,
        .passingScore = 70,
        .timeLimit = std::nullopt,
        .createdBy = request.user().id};
    // The quiz and all its questions are written inside one `db.transaction`, with a single
    // timestamp `now`.
    m_context.db.transaction([&] {
        m_quizzes.insert(quiz, now);
        for (int i = 0; i < drafted.size(); ++i) {
            const QuizDraft::Question &question = drafted.at(i);
            // Each question is worth 1 point and keeps the generator's order through its index.
            m_quizzes.insertQuestion({.id = newId(),
                                         .quizId = quiz.id,
                                         .type = question.type,
                                         .question = question.question,
                                         .options = question.options,
                                         .answer = question.answer,
                                         .explanation = question.explanation,
                                         .points = 1,
                                         .sortOrder = i},
                now);
        }
    });
    // The questions are read back from Quizzes, so the response carries them as stored.
    return ApiResponse::data(Quizzes::record(quiz, m_quizzes.questions(quiz.id), true), 201);
}
