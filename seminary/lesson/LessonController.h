/*
 * A QML element for one lesson screen, and a parser-status object whose property changes are
 * grouped under three signals. Any change to the organization, slug or lesson id raises
 * addressChanged, which also refreshes backLink. The loaded lesson, status, position, intervals,
 * quiz and rich text raise stateChanged. Only the video address has its own videoChanged. Loading
 * runs as coroutines (load, loadVideo) started through reload. A LatestAnswer member is kept
 * beside them.
 */
#pragma once

#include "Async.h"
#include "CourseRecords.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The lesson screen: the course of the address's slug, the lesson in it, the user's progress and,
// for a quiz lesson, its quiz; then, for an uploaded video, its playable address. Answers for a
// lesson no longer shown are dropped.
class LessonController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString courseSlug READ courseSlug WRITE setCourseSlug NOTIFY addressChanged)
    Q_PROPERTY(QString lessonId READ lessonId WRITE setLessonId NOTIFY addressChanged)
    Q_PROPERTY(QString backLink READ backLink NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description NOTIFY stateChanged)
    Q_PROPERTY(QString lessonType READ lessonType NOTIFY stateChanged)
    // The body as safe rich text, Bible references linked to the reader.
    Q_PROPERTY(QString contentHtml READ contentHtml NOTIFY stateChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY stateChanged)
    Q_PROPERTY(QString quizLink READ quizLink NOTIFY stateChanged)
    Q_PROPERTY(QString youtubeId READ youtubeId NOTIFY stateChanged)
    Q_PROPERTY(QString videoSource READ videoSource NOTIFY videoChanged)
    Q_PROPERTY(double initialPosition READ initialPosition NOTIFY stateChanged)
    Q_PROPERTY(QVariantList initialIntervals READ initialIntervals NOTIFY stateChanged)
    Q_PROPERTY(double duration READ duration NOTIFY stateChanged)
    // The assistant's panel as another area lends it; empty when none does.
    Q_PROPERTY(QUrl assistantPanel READ assistantPanel CONSTANT)

public:
    explicit LessonController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    // The three address setters share addressChanged, so a change to any one of them re-evaluates
    // every binding on all four address properties.
    void setOrganizationId(const QString &id);
    QString courseSlug() const { return m_slug; }
    void setCourseSlug(const QString &slug);
    QString lessonId() const { return m_lessonId; }
    void setLessonId(const QString &id);
    // This is derived rather than stored, so it is notified through addressChanged and never
    // through stateChanged.
    QString backLink() const;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    QString title() const { return m_lesson.title; }
    QString description() const { return m_lesson.description; }
    QString lessonType() const { return m_lesson.type; }
    QString contentHtml() const { return m_contentHtml; }
    // This is true only for the exact status "completed". An empty status, or any other value,
    // reads as not completed.
    bool completed() const { return m_status == u"completed"; }
    QString quizLink() const;
    QString youtubeId() const;
    QString videoSource() const { return m_videoSource; }
    // The resume position comes from the loaded progress. It is raised with stateChanged, not read
    // back from the player.
    double initialPosition() const { return m_lastPosition; }
    QVariantList initialIntervals() const { return m_intervals; }
    // A lesson without a videoDuration reads as 0. coverageBar returns no segments for 0, so no
    // bar is drawn from this value.
    double duration() const { return m_lesson.videoDuration.value_or(0); }
    QUrl assistantPanel() const;

    // There is nothing to do before the bindings are applied. The work belongs to
    // componentComplete.
    void classBegin() override { }
    // The QML engine calls this once, after the element's initial property bindings have been set.
    void componentComplete() override;

signals:
    void addressChanged();
    void stateChanged();
    void videoChanged();

private:
    // This is synchronous and is used to start the asynchronous load.
    void reload();
    QCoro::Task<> load();
    // It takes its ticket and course id by value, so both stay alive across the coroutine's
    // suspensions.
    QCoro::Task<> loadVideo(marevo::LatestAnswer::Ticket ticket, QString courseId);

    QString m_organizationId;
    QString m_slug;
    QString m_lessonId;
    bool m_complete = false;
    bool m_loading = false;
    QString m_error;
    Lesson m_lesson;
    // This is compared with "completed" by completed(). m_complete is a separate flag.
    QString m_status;
    double m_lastPosition = 0;
    QVariantList m_intervals;
    QString m_quizId;
    QString m_videoSource;
    QString m_contentHtml;
    // This has the same LatestAnswer type whose Ticket loadVideo receives.
    marevo::LatestAnswer m_latest;
};
