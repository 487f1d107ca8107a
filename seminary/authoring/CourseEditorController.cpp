/*
 * Backs the course editor screen. It loads a course found by its address slug, keeps the course
 * fields in m_course and the modules and lessons in the outline model, and saves by running a
 * CourseSavePlan's steps one request at a time. A load starts after componentComplete and again
 * whenever the organization or slug changes. Tickets from m_latest let only the newest load apply
 * its answers. Uploads and quiz generation run as coroutines keyed by lesson key, and each
 * rechecks a cancel flag or liveness guard after every await before touching rows.
 */
#include "CourseEditorController.h"

#include "ApiClient.h"
#include "ApiErrors.h"
#include "CourseLookup.h"
#include "CourseSavePlan.h"
#include "ErrorMessages.h"
#include "Logging.h"
#include "ObjectStoreUpload.h"
#include "SeminaryRules.h"
#include "Slug.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace marevo::seminary;

namespace {

QUuid keyOf(const QString &text)
{
    // Text that is not a UUID gives a null QUuid.
    return QUuid::fromString(text);
}

QString segment(const QString &id)
{
    // Every byte outside letters, digits and "-._~" is percent-encoded, so an id holding "/" or
    // "?" stays one path segment.
    return QString::fromUtf8(QUrl::toPercentEncoding(id));
}

QString organizationPath(const QString &organizationId)
{
    return QStringLiteral("/api/organizations/") + organizationId;
}

} // namespace

CourseEditorController::CourseEditorController(QObject *parent)
    : QObject(parent)
    , m_outline(new CourseOutline(this))
{
}

CourseEditorController::~CourseEditorController()
{
    // Leaving the screen stops every upload; their coroutines see the flag and touch nothing.
    const auto uploads = std::exchange(m_uploads, {});
    // m_uploads was emptied before this loop, so the loop walks a copy that nothing triggered by
    // abort can change. Each flag is set before its abort, so a transfer that resumes its
    // coroutine finds it already cancelled.
    for (const Upload &upload : uploads) {
        *upload.cancelled = true;
        upload.transfer->abort();
    }
}

void CourseEditorController::componentComplete()
{
    // Property writes from QML before this point do not load, because reload tests m_complete. The
    // first load therefore runs with every property set.
    m_complete = true;
    reload();
}

void CourseEditorController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
    reload();
}

void CourseEditorController::setCourseSlug(const QString &slug)
{
    if (slug == m_courseSlug)
        return;
    m_courseSlug = slug;
    emit addressChanged();
    emit formChanged();
    reload();
}

void CourseEditorController::reload()
{
    // Loads only after componentComplete, with an organization and while editing() holds.
    if (m_complete && editing() && !m_organizationId.isEmpty())
        load();
}

bool CourseEditorController::canSave() const
{
    // While editing, an empty course id means no load has succeeded yet, and saving is refused.
    return !m_saving && !m_loading && !(editing() && m_course.id.isEmpty());
}

void CourseEditorController::setError(const QString &text)
{
    m_error = text;
    emit stateChanged();
}

// ---- loading

QCoro::Task<> CourseEditorController::load()
{
    // Taking a new ticket makes earlier loads' tickets test false, so after each await only the
    // newest load may continue.
    const auto ticket = m_latest.next();
    m_loading = true;
    m_error.clear();
    // The previous course and outline are cleared before the request, so the screen shows no stale
    // course while loading.
    m_course = CourseDraft();
    m_outline->setModules({});
    emit stateChanged();
    emit formChanged();
    // The address is copied so that later property changes cannot alter this load's requests.
    const QString organizationId = m_organizationId;
    const QString slug = m_courseSlug;
    QString error;
    Course course;
    try {
        const std::optional<CourseSummary> found = co_await lookupCourse(organizationId, slug);
        // A superseded load stops here, before it sends the detail request.
        if (!ticket)
            co_return;
        if (!found) {
            error = kCourseNotFound;
        } else {
            const QString path = coursePath(organizationId, segment(found->id));
            const QJsonValue detail = co_await ApiClient::instance()->get(path);
            course = Course::fromJson(detail.toObject());
            // When the detail carries no id, the listed course's id keeps the course savable
            // through canSave.
            if (course.id.isEmpty())
                course.id = found->id;
        }
    } catch (const std::exception &e) {
        qCWarning(lcHttp) << "the course could not be read:" << e.what();
        error = QStringLiteral("Error al cargar el curso");
    }
    if (!ticket)
        co_return; // another course was opened, or the screen is gone
    m_loading = false;
    m_error = error;
    if (error.isEmpty()) {
        // Modules move into the outline model and are cleared from m_course, which keeps only
        // course fields. form() joins the two again.
        CourseDraft draft = draftFromCourse(course);
        m_outline->setModules(draft.modules);
        draft.modules.clear();
        m_course = draft;
    }
    emit formChanged();
    emit stateChanged();
    // The same ticket is passed on, so a newer load also stops this lookup.
    if (error.isEmpty())
        co_await lookUpQuizzes(ticket);
}

// A reopened course learns each quiz lesson's quiz, so "Editar quiz" is offered again; the quiz
// action shows once its lesson's answer is in. One request at a time.
QCoro::Task<> CourseEditorController::lookUpQuizzes(marevo::LatestAnswer::Ticket ticket)
{
    // Lessons without a service id have no quiz to look up. The others are marked quizKnown false
    // so their quiz action stays hidden until their answer arrives.
    QList<QPair<QUuid, QString>> pending;
    for (int m = 0; m < m_outline->count(); ++m) {
        LessonListModel *lessons = m_outline->lessonsAt(m);
        for (int l = 0; l < lessons->count(); ++l) {
            LessonListModel::Row row = lessons->row(l);
            if (row.lesson.type != u"quiz" || row.lesson.id.isEmpty())
                continue;
            pending.append({row.lesson.key, row.lesson.id});
            row.quizKnown = false;
            lessons->replace(l, row);
        }
    }
    const QString organizationId = m_organizationId;
    // Lessons are addressed by key rather than by row, because the outline may change between
    // awaits. updateLesson skips a lesson removed in the meantime.
    for (const auto &[key, lessonId] : pending) {
        const QString path
            = organizationPath(organizationId) + QStringLiteral("/quizzes?lessonId=") + segment(lessonId);
        QString quizId;
        try {
            const QJsonValue answer = co_await ApiClient::instance()->get(path);
            const QJsonArray list
                = answer.isArray() ? answer.toArray() : answer.toObject().value(u"data").toArray();
            quizId = list.isEmpty() ? QString() : list.first().toObject().value(u"id").toString();
        } catch (const std::exception &e) {
            // Without an answer the lesson offers generation, as it would without a quiz.
            qCWarning(lcHttp) << "the quiz of a lesson could not be read:" << e.what();
        }
        if (!ticket)
            co_return;
        updateLesson(key, [&](LessonListModel::Row &row) {
            row.quizKnown = true;
            // An id already set, for example by a generation that finished meanwhile, is kept.
            if (row.lesson.quizId.isEmpty())
                row.lesson.quizId = quizId;
        });
    }
}

// ---- course fields

void CourseEditorController::setTitle(const QString &title)
{
    if (title == m_course.title)
        return;
    m_course.title = title;
    // Until the slug is locked, the slug follows the title: "Estudio Bíblico" gives
    // "estudio-biblico".
    if (!slugLocked())
        m_course.slug = marevo::rules::slugify(title);
    emit formChanged();
}

void CourseEditorController::setSlug(const QString &slug)
{
    if (slugLocked() || slug == m_course.slug)
        return;
    m_course.slug = slug;
    emit formChanged();
}

void CourseEditorController::setDescription(const QString &description)
{
    if (description == m_course.description)
        return;
    m_course.description = description;
    emit formChanged();
}

void CourseEditorController::setStatus(const QString &status)
{
    if (status == m_course.status)
        return;
    m_course.status = status;
    emit formChanged();
}

QVariantList CourseEditorController::statusOptions()
{
    QVariantList options;
    // Three fixed values in order, each as a value and label map that QML can list.
    for (const QString &value :
        {QStringLiteral("draft"), QStringLiteral("published"), QStringLiteral("archived")})
        options.append(
            QVariantMap {{QStringLiteral("value"), value}, {QStringLiteral("label"), statusLabel(value)}});
    return options;
}

CourseDraft CourseEditorController::form() const
{
    CourseDraft draft = m_course;
    // m_course holds no modules, so the outline's current ones are added to give the full form
    // that sendSave saves.
    draft.modules = m_outline->modules();
    return draft;
}

// ---- outline

void CourseEditorController::addModule()
{
    // Modules and lessons cannot be added or removed while a save runs; field edits are still
    // accepted.
    if (m_saving)
        return;
    m_outline->append(newModule());
}

void CourseEditorController::removeModule(const QString &moduleKey)
{
    const int row = m_outline->rowOf(keyOf(moduleKey));
    if (m_saving || row < 0)
        return;
    // The module's lesson uploads are cancelled before its row and their rows disappear.
    cancelUploadsOf(m_outline->lessonsAt(row));
    const ModuleDraft &module = m_outline->module(row);
    recordRemoval(m_course.removals, {Removal::Kind::Module, module.id, module.id});
    m_outline->remove(row);
    emit formChanged();
}

void CourseEditorController::setModuleTitle(const QString &moduleKey, const QString &title)
{
    updateModule(keyOf(moduleKey), [&](ModuleDraft &module) { module.title = title; });
}

void CourseEditorController::setModuleDescription(const QString &moduleKey, const QString &description)
{
    updateModule(keyOf(moduleKey), [&](ModuleDraft &module) { module.description = description; });
}

void CourseEditorController::addLesson(const QString &moduleKey)
{
    const int row = m_outline->rowOf(keyOf(moduleKey));
    if (m_saving || row < 0)
        return;
    m_outline->lessonsAt(row)->append({newLesson()});
}

void CourseEditorController::removeLesson(const QString &lessonKey)
{
    const QUuid key = keyOf(lessonKey);
    const CourseOutline::Lookup found = m_outline->findLesson(key);
    if (m_saving || !found)
        return;
    // Clearing m_generating for this lesson makes sendGenerate drop its answer when it returns.
    cancelUpload(key);
    const LessonDraft &lesson = found.lessons->row(found.row).lesson;
    recordRemoval(m_course.removals, {Removal::Kind::Lesson, lesson.id, m_outline->module(found.module).id});
    if (m_generating == key) {
        m_generating = QUuid();
        emit stateChanged();
    }
    found.lessons->remove(found.row);
    emit formChanged();
}

void CourseEditorController::setLessonTitle(const QString &lessonKey, const QString &title)
{
    updateLesson(keyOf(lessonKey), [&](LessonListModel::Row &row) { row.lesson.title = title; });
}

void CourseEditorController::setLessonType(const QString &lessonKey, const QString &type)
{
    updateLesson(keyOf(lessonKey), [&](LessonListModel::Row &row) { row.lesson.type = type; });
}

void CourseEditorController::setLessonContent(const QString &lessonKey, const QString &content)
{
    updateLesson(keyOf(lessonKey), [&](LessonListModel::Row &row) { row.lesson.content = content; });
}

void CourseEditorController::setLessonVideoUrl(const QString &lessonKey, const QString &address)
{
    updateLesson(keyOf(lessonKey), [&](LessonListModel::Row &row) { row.lesson.videoUrl = address; });
}

void CourseEditorController::chooseProvider(const QString &lessonKey, const QString &provider)
{
    updateLesson(keyOf(lessonKey), [&](LessonListModel::Row &row) {
        row.lesson = marevo::seminary::chooseProvider(row.lesson, provider);
    });
}

void CourseEditorController::updateLesson(
    const QUuid &key, const std::function<void(LessonListModel::Row &)> &change)
{
    // The row is copied, changed and written back through replace. An unknown key changes nothing.
    const CourseOutline::Lookup found = m_outline->findLesson(key);
    if (!found)
        return;
    LessonListModel::Row row = found.lessons->row(found.row);
    change(row);
    found.lessons->replace(found.row, row);
}

void CourseEditorController::updateModule(const QUuid &key, const std::function<void(ModuleDraft &)> &change)
{
    const int row = m_outline->rowOf(key);
    if (row < 0)
        return;
    ModuleDraft module = m_outline->module(row);
    change(module);
    m_outline->replace(row, module);
}

QString CourseEditorController::quizLink(const QString &quizId) const
{
    // Uses the form's current slug, not the address's, so an edited slug changes the link.
    return quizEditorLink(m_organizationId, m_course.slug, quizId);
}

QString CourseEditorController::catalogueLink() const
{
    return QStringLiteral("/organizations/%1/seminary").arg(m_organizationId);
}

// ---- saving

void CourseEditorController::save()
{
    // When canSave is false nothing happens. The save task is not awaited.
    if (canSave())
        sendSave();
}

QCoro::Task<> CourseEditorController::sendSave()
{
    const auto alive = marevo::stillAlive(this);
    m_saving = true;
    m_error.clear();
    emit stateChanged();
    ApiClient *api = ApiClient::instance();
    const QString organizationId = m_organizationId;
    // The plan is built from this copy, and apply writes the service's ids into it as steps
    // succeed. Because each request is built from the same form inside the loop, a later step can
    // use ids returned by an earlier one.
    CourseDraft form = this->form();
    const QString slug = form.slug;
    const CourseSavePlan plan(form);
    QString error;
    for (const SaveStep &step : plan.steps()) {
        const SaveRequest request = CourseSavePlan::request(form, step, organizationId);
        const std::optional<QJsonValue> body
            = request.body ? std::optional<QJsonValue>(*request.body) : std::nullopt;
        QJsonValue answer;
        try {
            // Any method other than POST or PATCH is sent as a delete.
            if (request.method == "POST")
                answer = co_await api->post(request.path, body);
            else if (request.method == "PATCH")
                answer = co_await api->patch(request.path, body);
            else
                answer = co_await api->del(request.path);
        } catch (const std::exception &e) {
            qCWarning(lcHttp) << "the course could not be saved:" << e.what();
            error = marevo::client::errorText(
                std::current_exception(), QStringLiteral("Error al guardar el curso"));
        }
        if (!alive)
            co_return;
        // An answer that apply cannot use counts as a failure.
        if (error.isEmpty() && !CourseSavePlan::apply(form, step, answer))
            error = QStringLiteral("Error al guardar el curso");
        // The first failure stops the remaining steps, and steps already done stay recorded below.
        if (!error.isEmpty())
            break;
        // What the service now holds stays known, whatever happens to the rest of the save.
        switch (step.kind) {
        case SaveStep::Kind::Course:
            // Storing the id makes an edited course savable again through canSave.
            m_course.id = form.id;
            emit formChanged();
            break;
        case SaveStep::Kind::Module: {
            const ModuleDraft &module = form.modules.at(step.module);
            updateModule(module.key, [&](ModuleDraft &row) { row.id = module.id; });
            break;
        }
        case SaveStep::Kind::Lesson: {
            const LessonDraft &lesson = form.modules.at(step.module).lessons.at(step.lesson);
            updateLesson(lesson.key, [&](LessonListModel::Row &row) { row.lesson.id = lesson.id; });
            break;
        }
        case SaveStep::Kind::Removal:
            // A removal the service has carried out is dropped from the pending list, so a later
            // save does not repeat it.
            m_course.removals.removeAll(step.removal);
            emit formChanged();
            break;
        }
    }
    m_saving = false;
    m_error = error;
    emit stateChanged();
    // The link uses the slug captured when the save started.
    if (error.isEmpty())
        emit saved(courseScreenLink(organizationId, slug));
}

// ---- uploads

bool CourseEditorController::dropFiles(const QString &lessonKey, const QList<QUrl> &files)
{
    // Only the first dropped file counts, and it must be local and a video. A true result only
    // means the file was accepted, because upload can still stop early.
    if (files.isEmpty() || !files.first().isLocalFile())
        return false;
    const QString path = files.first().toLocalFile();
    if (!isVideoFile(path))
        return false;
    upload(keyOf(lessonKey), path);
    return true;
}

void CourseEditorController::chooseFile(const QString &lessonKey, const QUrl &file)
{
    if (file.isLocalFile())
        upload(keyOf(lessonKey), file.toLocalFile());
}

void CourseEditorController::cancelUpload(const QUuid &lessonKey)
{
    const auto it = m_uploads.constFind(lessonKey);
    // The entry is erased and flagged before the abort. The ended coroutine then returns before
    // its own m_uploads.remove, so it cannot drop the entry of an upload that replaces it.
    if (it == m_uploads.cend())
        return;
    const Upload upload = *it;
    m_uploads.erase(it);
    *upload.cancelled = true;
    upload.transfer->abort();
}

void CourseEditorController::cancelUploadsOf(const LessonListModel *lessons)
{
    for (int l = 0; l < lessons->count(); ++l)
        cancelUpload(lessons->row(l).lesson.key);
}

QCoro::Task<> CourseEditorController::upload(QUuid lessonKey, QString filePath)
{
    const CourseOutline::Lookup found = m_outline->findLesson(lessonKey);
    // Both the course id and the lesson id enter the upload-url path. Without a saved course and a
    // saved lesson, nothing happens and no message is shown.
    if (!found || m_course.id.isEmpty())
        co_return;
    const QString lessonId = found.lessons->row(found.row).lesson.id;
    if (lessonId.isEmpty())
        co_return;
    cancelUpload(lessonKey); // a new file replaces the one on its way
    ApiClient *api = ApiClient::instance();
    auto *transfer = new ObjectStoreUpload(api->network());
    // The coroutine holds its own reference to the flag, so it can still read it after the
    // controller is gone.
    const auto cancelled = std::make_shared<bool>(false);
    m_uploads.insert(lessonKey, {transfer, cancelled});
    // The connection is tied to this, so progress stops reaching rows once the controller is
    // destroyed.
    connect(transfer, &ObjectStoreUpload::progressChanged, this, [this, lessonKey](int percent) {
        updateLesson(lessonKey, [&](LessonListModel::Row &row) { row.uploadPercent = percent; });
    });
    updateLesson(lessonKey, [](LessonListModel::Row &row) {
        row.uploading = true;
        row.uploadPercent = 0;
    });
    setError({});

    // For organization "o1", course "c1" and lesson "l 2", this gives
    // "/api/organizations/o1/courses/c1/lessons/l%202/video/upload-url".
    const QString path = coursePath(m_organizationId, segment(m_course.id)) + QStringLiteral("/lessons/")
        + segment(lessonId) + QStringLiteral("/video/upload-url");
    const std::optional<QJsonValue> body
        = QJsonObject {{QStringLiteral("fileName"), QFileInfo(filePath).fileName()}};
    std::exception_ptr failure;
    try {
        // The service first returns an upload form, and the transfer then sends the file with it.
        // A cancel that arrives between the two stages keeps the file from being sent.
        const QByteArray answer = co_await api->sendRaw("POST", path, body);
        const std::optional<ObjectStoreUpload::Form> form = ObjectStoreUpload::parseForm(answer);
        if (!form)
            throw JsonParseError(QStringLiteral("the upload form could not be read"));
        if (!*cancelled)
            co_await transfer->post(*form, filePath);
    } catch (const std::exception &e) {
        failure = std::current_exception();
        if (!*cancelled)
            qCWarning(lcHttp) << "the video could not be uploaded:" << e.what();
    }
    transfer->deleteLater();
    // The transfer is deleted later on every path, including a cancelled one.
    if (*cancelled)
        co_return; // the row was removed, another file replaced it, or the screen was left
    m_uploads.remove(lessonKey);
    updateLesson(lessonKey, [&](LessonListModel::Row &row) {
        row.uploading = false;
        // The provider becomes "spaces" only on success, and a failure sets the percent to -1.
        if (failure) {
            // A refused file must not read "Video subido correctamente." because its bytes all left.
            row.uploadPercent = -1;
        } else {
            row.uploadPercent = 100;
            row.lesson.videoProvider = QStringLiteral("spaces");
        }
    });
    if (failure)
        setError(uploadErrorText(failure));
}

// ---- quiz generation

void CourseEditorController::generateQuiz(const QString &lessonKey)
{
    const QUuid key = keyOf(lessonKey);
    const CourseOutline::Lookup found = m_outline->findLesson(key);
    // Only one generation runs at a time, and the lesson must already have a service id.
    if (!m_generating.isNull() || !found || found.lessons->row(found.row).lesson.id.isEmpty())
        return;
    sendGenerate(key);
}

QCoro::Task<> CourseEditorController::sendGenerate(QUuid lessonKey)
{
    const auto alive = marevo::stillAlive(this);
    // generateQuiz found this row just before this call, with no await in between, so the lookup
    // still succeeds here.
    const CourseOutline::Lookup found = m_outline->findLesson(lessonKey);
    const QString lessonId = found.lessons->row(found.row).lesson.id;
    m_generating = lessonKey;
    m_error.clear();
    emit stateChanged();
    const QString path = organizationPath(m_organizationId) + QStringLiteral("/quizzes/generate");
    const std::optional<QJsonValue> body = QJsonObject {{QStringLiteral("lessonId"), lessonId}};
    QString quizId;
    QString error;
    try {
        const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
        // An answer without an id counts as a failure.
        quizId = answer.toObject().value(u"id").toString();
        if (quizId.isEmpty())
            error = QStringLiteral("Error al generar el quiz con IA");
    } catch (const std::exception &e) {
        qCWarning(lcHttp) << "the quiz could not be generated:" << e.what();
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al generar el quiz con IA"));
    }
    // removeLesson clears m_generating, so the answer for a removed lesson is dropped here.
    if (!alive || m_generating != lessonKey)
        co_return; // the screen is gone, or the row was removed meanwhile
    m_generating = QUuid();
    if (error.isEmpty())
        updateLesson(lessonKey, [&](LessonListModel::Row &row) { row.lesson.quizId = quizId; });
    m_error = error;
    emit stateChanged();
}
