/*
 * Installs the seminary's HTTP routes and answers them for an organization's courses, lessons,
 * progress, quizzes, attempts, covers and lesson videos. install builds the stores over the shared
 * database and registers every route with its required role. It must run before any handler, since
 * the handlers read m_context and the stores it creates. Each handler first works out the caller's
 * standing through readerOf, then asks Courses (or visibleQuiz for quizzes) whether the item is
 * visible, answering 404 when it is not and 422 when the query or body is malformed. Only then
 * does it read or write through the relevant store.
 */
#include "SeminaryModule.h"

#include "CourseEditorRoutes.h"
#include "Courses.h"
#include "LessonProgress.h"
#include "LessonUploads.h"
#include "LessonVideos.h"
#include "QuizAttempts.h"
#include "Quizzes.h"
#include "SeminarySeed.h"
#include "core/RequestBody.h"
#include "core/ServiceConfig.h"
#include "db/SecretStore.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "storage/ObjectStore.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

// User-facing messages returned as the body of the 404 and 422 responses below.
const QString SeminaryModule::listingInvalid = QStringLiteral("El filtro de cursos no es válido");
const QString SeminaryModule::courseNotFound = QStringLiteral("Curso no encontrado");
const QString SeminaryModule::enrollmentClosed
    = QStringLiteral("Solo puedes matricularte en un curso publicado");
const QString SeminaryModule::lessonNotFound = QStringLiteral("Lección no encontrada");
const QString SeminaryModule::quizFilterInvalid = QStringLiteral("Indica la lección de los cuestionarios");
const QString SeminaryModule::videoUnavailable = QStringLiteral("Este video no está disponible");
const QString SeminaryModule::quizNotFound = QStringLiteral("Cuestionario no encontrado");
const QString SeminaryModule::answersInvalid
    = QStringLiteral("Las respuestas enviadas no tienen el formato esperado");
const QString SeminaryModule::answerQuestionInvalid
    = QStringLiteral("Cada respuesta debe indicar su pregunta");
const QString SeminaryModule::answerTextInvalid = QStringLiteral("Cada respuesta debe ser un texto");
const QString SeminaryModule::answerTooLong
    = QStringLiteral("Una respuesta no puede tener más de 2000 caracteres");
const QString SeminaryModule::answerNotInQuiz
    = QStringLiteral("Una de las respuestas no corresponde a una pregunta de este cuestionario");
const QString SeminaryModule::answerRepeated = QStringLiteral("Cada pregunta se responde una sola vez");

namespace {
// Names of the placeholders in the route templates registered in install; request.param reads each
// by the same name.
const QString orgIdParam = QStringLiteral("orgId");
const QString courseIdParam = QStringLiteral("courseId");
const QString lessonIdParam = QStringLiteral("lessonId");
const QString quizIdParam = QStringLiteral("quizId");

// The one value a filter key may take, or none when it is absent; false when the key is
// repeated or carries anything else (a mistyped filter must not return another list).
bool readFilter(const ApiRequest &request, const QString &key, const QStringList &accepted, QString *value)
{
    // With ?enrolled=true&enrolled=false two values come back and the filter fails. With no value,
    // values.value(0) yields an empty string and the filter passes with nothing set.
    const QStringList values = request.query().allQueryItemValues(key, QUrl::FullyDecoded);
    if (values.size() > 1 || (values.size() == 1 && !accepted.contains(values.first())))
        return false;
    *value = values.value(0);
    return true;
}
} // namespace

SeminaryModule::SeminaryModule() = default;
SeminaryModule::~SeminaryModule() = default;

void SeminaryModule::install(ApiRouter &router, const ServiceContext &context)
{
    // Only a pointer to the context is kept and every handler reads it, so the context has to
    // outlive this module.
    m_context = &context;
    const ObjectStore *objects = &context.objects;
    // Courses gets a function, not a URL, so the object store's base URL is read at each use; the
    // lambda holds the store by pointer.
    m_courses = std::make_unique<Courses>(context.db, [objects] { return objects->baseUrl(); });
    m_progress = std::make_unique<LessonProgress>(context.db);
    m_quizzes = std::make_unique<Quizzes>(context.db);
    // m_progress is created first because QuizAttempts keeps it by reference. Likewise the editor
    // routes take the course, quiz and upload stores, which must already exist when it is built.
    m_attempts = std::make_unique<QuizAttempts>(context.db, *m_progress);
    // The video signer's secret is fetched or created in the database under a fixed name. The same
    // lessonVideoUrlTtlMs is also given to downloadUrl in videoUrl.
    m_videos = std::make_unique<LessonVideos>(context.config.dataDir,
        SecretStore::getOrCreate(context.db, QStringLiteral("lesson-videos")), context.clock,
        context.config.lessonVideoUrlTtlMs);
    m_uploads = std::make_unique<LessonUploads>(context.db, context.objects, context.clock);
    m_editor = std::make_unique<CourseEditorRoutes>(context, *m_courses, *m_quizzes, *m_uploads);
    m_editor->install(router);
    // Reading routes accept a member from Viewer up in an organization with the seminary feature.
    // Enrolling and submitting a quiz ask for Member instead.
    const RouteOptions reader {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::seminary)};
    router.get(QStringLiteral("/api/organizations/{orgId}/courses"), handler(&SeminaryModule::list), reader);
    router.get(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}"),
        handler(&SeminaryModule::detail), reader);
    router.get(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}/enrollment"),
        handler(&SeminaryModule::enrollment), reader);
    router.post(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}/enroll"),
        handler(&SeminaryModule::enroll),
        {.access = RouteAccess::member(OrgRole::Member, OrgFeatures::seminary)});
    router.get(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}/video-url"),
        handler(&SeminaryModule::videoUrl), reader);
    // Anyone who may see the lesson records their own progress in it, a viewer too: watching is
    // what a viewer does.
    router.get(QStringLiteral("/api/organizations/{orgId}/lessons/{lessonId}/progress"),
        handler(&SeminaryModule::progress), reader);
    // Progress writes use the viewer-level options on purpose, as the comment above explains.
    router.post(QStringLiteral("/api/organizations/{orgId}/lessons/{lessonId}/progress"),
        handler(&SeminaryModule::reportProgress), reader);
    router.get(
        QStringLiteral("/api/organizations/{orgId}/quizzes"), handler(&SeminaryModule::quizzes), reader);
    router.get(QStringLiteral("/api/organizations/{orgId}/quizzes/{quizId}"), handler(&SeminaryModule::quiz),
        reader);
    router.post(QStringLiteral("/api/organizations/{orgId}/quizzes/{quizId}/attempts"),
        handler(&SeminaryModule::submitQuiz),
        {.access = RouteAccess::member(OrgRole::Member, OrgFeatures::seminary)});
    // A viewer may look too: they simply have no attempts of their own.
    router.get(QStringLiteral("/api/organizations/{orgId}/quizzes/{quizId}/results"),
        handler(&SeminaryModule::quizResults), reader);
    // Players fetch the playlist, its segments and files bare; the signed token in the path is the
    // check (LessonVideos::serve).
    router.get(QStringLiteral("/api/media/lesson-videos/{videoId}/s/{token}/{file}"),
        handler(&SeminaryModule::media), {.access = RouteAccess::anyone(), .signature = false});
    // Image elements fetch covers bare, without the service's headers; the random id is the key.
    router.get(QStringLiteral("/api/public/course-thumbnails/{file}"), handler(&SeminaryModule::thumbnail),
        {.access = RouteAccess::anyone(), .signature = false});
}

void SeminaryModule::seed(SeedContext &context)
{
    SeminarySeed::run(context);
}

namespace {
// The caller counts as an author from the Contributor role up in the path's organization. With no
// role there at all, authoring is false.
Courses::Reader readerOf(const ServiceContext &context, const ApiRequest &request)
{
    const QString userId = request.user().id;
    const auto role = context.organizations.roleOf(userId, request.param(orgIdParam));
    return {userId, role && OrgRoles::atLeast(*role, OrgRole::Contributor)};
}

// The path's quiz when the reader may see it: of the path's organization, in a lesson of a course
// the reader may see, and published unless the reader is an author.
std::optional<Quizzes::Quiz> visibleQuiz(
    const ApiRequest &request, const Courses::Reader &reader, const Quizzes &quizzes, const Courses &courses)
{
    // A quiz of another organization, an unpublished quiz seen by a non-author, and a quiz whose
    // lesson the reader can't see all give the same nullopt. Handlers therefore answer one 404 for
    // all of these.
    const QString organizationId = request.param(orgIdParam);
    auto quiz = quizzes.find(request.param(quizIdParam));
    if (!quiz || quiz->organizationId != organizationId || (!reader.authoring && quiz->status != u"published")
        || !courses.lesson(organizationId, quiz->lessonId, reader))
        return std::nullopt;
    return quiz;
}
} // namespace

// GET /api/organizations/{orgId}/courses[?enrolled=true|false][&instructor=me]
ApiResponse SeminaryModule::list(ApiRequest &request)
{
    QString enrolled;
    QString instructor;
    // For example, ?enrolled=yes or ?instructor=other answers 422. ?enrolled=false builds the same
    // filter as leaving the key out, since only "true" sets enrolled.
    if (!readFilter(
            request, QStringLiteral("enrolled"), {QStringLiteral("true"), QStringLiteral("false")}, &enrolled)
        || !readFilter(request, QStringLiteral("instructor"), {QStringLiteral("me")}, &instructor))
        return ApiResponse::error(422, listingInvalid);
    const Courses::Filter filter {.enrolled = enrolled == u"true", .teaching = instructor == u"me"};
    return ApiResponse::data(
        m_courses->list(request.param(orgIdParam), readerOf(*m_context, request), filter));
}

// GET /api/organizations/{orgId}/courses/{courseId}
ApiResponse SeminaryModule::detail(ApiRequest &request)
{
    // detail gives nullopt both for a missing course and for one the reader may not see, and both
    // answer 404.
    const auto course = m_courses->detail(
        request.param(orgIdParam), request.param(courseIdParam), readerOf(*m_context, request));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    return ApiResponse::data(*course);
}

// GET /api/organizations/{orgId}/courses/{courseId}/enrollment: the record, or null when the
// caller is not enrolled.
ApiResponse SeminaryModule::enrollment(ApiRequest &request)
{
    const QString courseId = request.param(courseIdParam);
    // standing checks the course is visible before the enrollment is read, so an invisible course
    // answers 404 rather than null.
    if (!m_courses->standing(request.param(orgIdParam), courseId, readerOf(*m_context, request)))
        return ApiResponse::error(404, courseNotFound);
    const auto record = m_courses->enrollment(courseId, request.user().id);
    return ApiResponse::data(record ? QJsonValue(*record) : QJsonValue(QJsonValue::Null));
}

// POST /api/organizations/{orgId}/courses/{courseId}/enroll: 201 with the new record; 200 with
// the existing one when already enrolled, whatever the course's status now.
ApiResponse SeminaryModule::enroll(ApiRequest &request)
{
    const QString courseId = request.param(courseIdParam);
    const QString userId = request.user().id;
    const auto standing
        = m_courses->standing(request.param(orgIdParam), courseId, readerOf(*m_context, request));
    if (!standing)
        return ApiResponse::error(404, courseNotFound);
    // An existing enrollment skips the status check, so a student of a course since archived still
    // gets their record with 200.
    if (!standing->enrolled) {
        if (standing->status != u"published")
            return ApiResponse::error(422, enrollmentClosed);
        // When enroll returns false, control falls through to the final line and the record as it
        // now stands is returned with 200.
        if (m_courses->enroll(courseId, userId, m_context->clock()))
            return ApiResponse::data(*m_courses->enrollment(courseId, userId), 201);
    }
    return ApiResponse::data(*m_courses->enrollment(courseId, userId));
}

// GET /api/public/course-thumbnails/{id}.png
ApiResponse SeminaryModule::thumbnail(ApiRequest &request)
{
    // Only a name of 32 lowercase hex characters plus .png reaches the store; uppercase, other
    // lengths or other extensions answer 404 without a lookup. captured(1) passes the id without
    // the extension.
    static const QRegularExpression name(QStringLiteral("^([0-9a-f]{32})\\.png$"));
    const auto match = name.match(request.param(QStringLiteral("file")));
    const auto image = match.hasMatch() ? m_courses->thumbnail(match.captured(1)) : std::nullopt;
    if (!image)
        return ApiResponse::error(404, ApiErrors::notFound);
    return ApiResponse::content(*image, "image/png");
}

// GET /api/organizations/{orgId}/lessons/{lessonId}/progress: the caller's record, or the default
// one before their first report.
ApiResponse SeminaryModule::progress(ApiRequest &request)
{
    // The record is keyed by the caller's own id, so this route never returns another user's
    // progress.
    const auto lesson = m_courses->lesson(
        request.param(orgIdParam), request.param(lessonIdParam), readerOf(*m_context, request));
    if (!lesson)
        return ApiResponse::error(404, lessonNotFound);
    return ApiResponse::data(m_progress->record(lesson->id, request.user().id));
}

// POST /api/organizations/{orgId}/lessons/{lessonId}/progress {currentTime, watchedIntervals}
ApiResponse SeminaryModule::reportProgress(ApiRequest &request)
{
    const auto lesson = m_courses->lesson(
        request.param(orgIdParam), request.param(lessonIdParam), readerOf(*m_context, request));
    if (!lesson)
        return ApiResponse::error(404, lessonNotFound);
    QString error;
    // read checks the body shape and fills error with the message that goes back as the 422 body.
    const auto report = LessonProgress::read(request.json(), &error);
    if (!report)
        return ApiResponse::error(422, error);
    // The lesson's videoDuration and the current time go to add along with the report.
    return ApiResponse::data(
        m_progress->add(lesson->id, request.user().id, *report, lesson->videoDuration, m_context->clock()));
}

// GET /api/organizations/{orgId}/quizzes?lessonId=
ApiResponse SeminaryModule::quizzes(ApiRequest &request)
{
    // Exactly one non-empty lessonId is required: absent, repeated or empty answers 422 before the
    // lesson is looked up.
    const QStringList lessonIds = request.query().allQueryItemValues(lessonIdParam, QUrl::FullyDecoded);
    if (lessonIds.size() != 1 || lessonIds.first().isEmpty())
        return ApiResponse::error(422, quizFilterInvalid);
    const Courses::Reader reader = readerOf(*m_context, request);
    const auto lesson = m_courses->lesson(request.param(orgIdParam), lessonIds.first(), reader);
    if (!lesson)
        return ApiResponse::error(404, lessonNotFound);
    // authoring decides whether draft and archived quizzes are listed along with the published
    // ones.
    return ApiResponse::data(m_quizzes->list(lesson->id, reader.authoring));
}

// GET /api/organizations/{orgId}/quizzes/{quizId}
ApiResponse SeminaryModule::quiz(ApiRequest &request)
{
    const Courses::Reader reader = readerOf(*m_context, request);
    const auto quiz = visibleQuiz(request, reader, *m_quizzes, *m_courses);
    if (!quiz)
        return ApiResponse::error(404, quizNotFound);
    // record leaves each question's answer and explanation out unless the reader is an author.
    return ApiResponse::data(Quizzes::record(*quiz, m_quizzes->questions(quiz->id), reader.authoring));
}

// POST /api/organizations/{orgId}/quizzes/{quizId}/attempts {answers: [{questionId, answer}]}: 201
// with the graded attempt. Every submission is a new attempt; an empty list is one too (the time
// ran out before any answer).
ApiResponse SeminaryModule::submitQuiz(ApiRequest &request)
{
    const Courses::Reader reader = readerOf(*m_context, request);
    const auto quiz = visibleQuiz(request, reader, *m_quizzes, *m_courses);
    if (!quiz)
        return ApiResponse::error(404, quizNotFound);
    // The questions are loaded once. Their ids validate the submitted answers, and the same list
    // goes to submit for grading.
    const QList<Quizzes::Question> questions = m_quizzes->questions(quiz->id);
    QSet<QString> questionIds;
    for (const Quizzes::Question &question : questions)
        questionIds.insert(question.id);

    RequestBody body(request);
    const QJsonArray items = body.list(QStringLiteral("answers"), answersInvalid).required(answersInvalid);
    QList<QuizAttempts::Answer> answers;
    QSet<QString> answered;
    // Each item is checked in order: a questionId is present, belongs to this quiz, and has not
    // been answered earlier in this body; then an answer text is present and at most
    // MaxAnswerLength long.
    for (const QJsonValue &value : items) {
        RequestBody item = body.item(value, answersInvalid);
        const QString questionId
            = item.id(QStringLiteral("questionId"), answerQuestionInvalid)
                  .required(answerQuestionInvalid)
                  .matches([&](const QString &id) { return questionIds.contains(id); }, answerNotInQuiz)
                  .matches([&](const QString &id) { return !answered.contains(id); }, answerRepeated);
        const QString answer = item.text(QStringLiteral("answer"), answerTextInvalid)
                                   .present(answerTextInvalid)
                                   .max(MaxAnswerLength, answerTooLong);
        // Stops at the first item with an error, so later items are not read; the refusal below
        // returns that error.
        if (body.hasError())
            break;
        // A question joins answered only after its item passes, so [{questionId: q1, ...},
        // {questionId: q1, ...}] fails on the second item with answerRepeated.
        answered.insert(questionId);
        answers.append({questionId, answer});
    }
    // An empty answers array leaves the loop with no answers and still creates an attempt. A
    // missing answers key is refused by required.
    if (auto refusal = body.refusal())
        return *refusal;
    // A new random id per submission makes every POST a separate attempt rather than replacing an
    // earlier one.
    return ApiResponse::data(m_attempts->submit(QUuid::createUuid().toString(QUuid::WithoutBraces), *quiz,
                                 questions, request.user().id, answers, m_context->clock()),
        201);
}

// GET /api/organizations/{orgId}/quizzes/{quizId}/results: every attempt for the authors, the
// caller's own for anyone else; the figures over what is listed.
ApiResponse SeminaryModule::quizResults(ApiRequest &request)
{
    const Courses::Reader reader = readerOf(*m_context, request);
    const auto quiz = visibleQuiz(request, reader, *m_quizzes, *m_courses);
    if (!quiz)
        return ApiResponse::error(404, quizNotFound);
    // nullopt asks for every user's attempts; a non-author is limited to their own user id.
    return ApiResponse::data(
        m_attempts->results(*quiz, reader.authoring ? std::nullopt : std::optional(reader.userId)));
}

// GET /api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}/video-url: {url}, a path of
// this service that plays the lesson's uploaded video for a while.
ApiResponse SeminaryModule::videoUrl(ApiRequest &request)
{
    const auto lesson = m_courses->lesson(
        request.param(orgIdParam), request.param(lessonIdParam), readerOf(*m_context, request));
    // The lesson must belong to the path's course as well as be visible; a lesson of another
    // course answers the same 404 as a missing one.
    if (!lesson || lesson->courseId != request.param(courseIdParam))
        return ApiResponse::error(404, lessonNotFound);
    // An upload through the object store: its download address, long enough to watch it through.
    if (lesson->videoProvider == u"spaces" && LessonUploads::isUploadKey(lesson->videoUrl)) {
        const ObjectStore &store = m_context->objects;
        // An upload key with no stored object answers 404 instead of handing out an address that
        // has nothing behind it.
        if (!store.find(lesson->videoUrl))
            return ApiResponse::error(404, videoUnavailable);
        return ApiResponse::data(QJsonObject {{QStringLiteral("url"),
            store.downloadUrl(lesson->videoUrl, nullptr, m_context->config.lessonVideoUrlTtlMs)}});
    }
    // Other spaces lessons get a signed path from LessonVideos. Any other provider, or a
    // signedPath of nullopt, answers 404.
    const auto path
        = lesson->videoProvider == u"spaces" ? m_videos->signedPath(lesson->videoUrl) : std::nullopt;
    if (!path)
        return ApiResponse::error(404, videoUnavailable);
    return ApiResponse::data(QJsonObject {{QStringLiteral("url"), *path}});
}

// GET /api/media/lesson-videos/{videoId}/s/{token}/{file}
ApiResponse SeminaryModule::media(ApiRequest &request)
{
    // No role or visibility check runs here, since the route is open to anyone;
    // LessonVideos::serve judges the token.
    return m_videos->serve(request, request.param(QStringLiteral("videoId")),
        request.param(QStringLiteral("token")), request.param(QStringLiteral("file")));
}
