/*
 * Opens one lesson of a course. It resolves the slug to a course, finds the lesson in the course
 * detail, then reads the lesson's saved progress and, for quiz lessons, its quiz. Each load clears
 * the previous lesson first and checks its ticket after each wait, so only the newest lesson's
 * answers are kept. Video lessons get their playable source last. A YouTube id is worked out from
 * the address, a spaces upload asks the server for an address in loadVideo, and other providers
 * use the stored address as a media URL.
 */
#include "LessonController.h"

#include "ApiClient.h"
#include "CourseLookup.h"
#include "Logging.h"
#include "SeminaryRules.h"
#include "Surfaces.h"
#include "WatchedIntervals.h"
#include "richtext/RichText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

using namespace marevo::seminary;

LessonController::LessonController(QObject *parent)
    : QObject(parent)
{
}

void LessonController::componentComplete()
{
    m_complete = true;
    reload();
}

void LessonController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
    reload();
}

void LessonController::setCourseSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit addressChanged();
    reload();
}

void LessonController::setLessonId(const QString &id)
{
    if (id == m_lessonId)
        return;
    m_lessonId = id;
    emit addressChanged();
    reload();
}

QString LessonController::backLink() const
{
    return courseScreenLink(m_organizationId, m_slug);
}

QString LessonController::quizLink() const
{
    // Empty until the lesson's quiz has been found.
    if (m_quizId.isEmpty())
        return {};
    return courseScreenLink(m_organizationId, m_slug) + QStringLiteral("/quizzes/") + m_quizId;
}

QUrl LessonController::assistantPanel() const
{
    return Surfaces::instance()->url(QStringLiteral("lessonAssistant"));
}

QString LessonController::youtubeId() const
{
    // Only video lessons give a YouTube id; for other types the video address is not looked at.
    return m_lesson.type == u"video" ? marevo::seminary::youtubeId(m_lesson.videoUrl) : QString();
}

void LessonController::reload()
{
    // All three address parts must be set, and the component complete, before a load starts.
    if (m_complete && !m_organizationId.isEmpty() && !m_slug.isEmpty() && !m_lessonId.isEmpty())
        load();
}

QCoro::Task<> LessonController::load()
{
    const auto ticket = m_latest.next();
    m_loading = true;
    m_error.clear();
    m_lesson = {};
    m_status.clear();
    m_lastPosition = 0;
    m_intervals.clear();
    m_quizId.clear();
    m_videoSource.clear();
    m_contentHtml.clear();
    // Views are told of the cleared state at once, so the old lesson is not shown while the new
    // one loads.
    emit stateChanged();
    emit videoChanged();

    ApiClient *api = ApiClient::instance();
    const QString org = m_organizationId;
    const QString lessonId = m_lessonId;
    QString error;
    QString courseId;
    Lesson lesson;
    QJsonObject progress;
    QString quizId;
    try {
        const std::optional<CourseSummary> found = co_await lookupCourse(org, m_slug);
        if (!ticket)
            co_return;
        if (!found) {
            error = kCourseNotFound;
        } else {
            courseId = found->id;
            const Course course = Course::fromJson((co_await api->get(coursePath(org, courseId))).toObject());
            if (!ticket)
                co_return;
            bool seen = false;
            // Every module is searched; if the same id appears twice, the first match is kept.
            for (const CourseModule &module : course.modules) {
                for (const Lesson &candidate : module.lessons) {
                    if (!seen && candidate.id == lessonId) {
                        lesson = candidate;
                        seen = true;
                    }
                }
            }
            if (!seen) {
                error = QStringLiteral("Leccion no encontrada");
            } else {
                try {
                    progress = (co_await api->get(QStringLiteral("/api/organizations/%1/lessons/%2/progress")
                                                      .arg(org, lessonId)))
                                   .toObject();
                } catch (const std::exception &e) {
                    // A failed progress read is not a load error; the defaults below start the
                    // lesson from the beginning.
                    qCWarning(lcHttp)
                        << "the lesson progress could not be read; starting from the beginning:" << e.what();
                }
                if (lesson.type == u"quiz") {
                    try {
                        QUrlQuery query;
                        query.addQueryItem(QStringLiteral("lessonId"), lessonId);
                        const QJsonValue quizzes
                            = co_await api->get(QStringLiteral("/api/organizations/%1/quizzes?").arg(org)
                                + query.toString(QUrl::FullyEncoded));
                        // The quiz list comes either as a bare array or as an object whose data
                        // field holds the array. The first quiz is taken, and an empty list leaves
                        // quizId empty.
                        const QJsonArray list = quizzes.isArray()
                            ? quizzes.toArray()
                            : quizzes.toObject().value(u"data").toArray();
                        quizId = list.isEmpty() ? QString() : list.first().toObject().value(u"id").toString();
                    } catch (const std::exception &e) {
                        qCWarning(lcHttp) << "the lesson's quiz could not be read:" << e.what();
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        qCWarning(lcHttp) << "the lesson could not be read:" << e.what();
        error = QStringLiteral("Error al cargar la leccion");
    }
    if (!ticket)
        co_return; // another lesson was opened, or the screen is gone

    m_loading = false;
    m_error = error;
    if (error.isEmpty()) {
        m_lesson = lesson;
        // Missing progress fields give status not_started, position 0 and no watched intervals; a
        // negative position is raised to 0.
        m_status = progress.value(u"status").toString(QStringLiteral("not_started"));
        m_lastPosition = std::max(0.0, progress.value(u"lastPosition").toDouble());
        m_intervals = progress.value(u"watchedIntervals").toArray().toVariantList();
        m_quizId = quizId;
        // Content made only of whitespace gives no HTML; otherwise the Bible references in it are
        // turned into links.
        m_contentHtml = lesson.content.trimmed().isEmpty()
            ? QString()
            : marevo::richtext::linkBibleReferences(lesson.content);
    }
    emit stateChanged();
    // youtubeId reads m_lesson, which was set just above.
    if (error.isEmpty() && lesson.type == u"video" && youtubeId().isEmpty()) {
        if (lesson.videoProvider == u"spaces")
            loadVideo(ticket, courseId);
        else {
            m_videoSource = ApiClient::instance()->mediaUrl(lesson.videoUrl);
            emit videoChanged();
        }
    }
}

QCoro::Task<> LessonController::loadVideo(marevo::LatestAnswer::Ticket ticket, QString courseId)
{
    QString source;
    try {
        const QJsonValue answer = co_await ApiClient::instance()->get(
            coursePath(m_organizationId, courseId) + QStringLiteral("/lessons/%1/video-url").arg(m_lessonId));
        // A failed read leaves source empty, and that empty value is still written and announced.
        source = answer.toObject().value(u"url").toString();
    } catch (const std::exception &e) {
        qCWarning(lcHttp) << "the lesson video's address could not be read:" << e.what();
    }
    if (!ticket)
        co_return;
    m_videoSource = ApiClient::instance()->mediaUrl(source);
    emit videoChanged();
}
