/*
 * Declares the results screen's QML element. organizationId and quizId select the quiz and start a
 * load, courseSlug only feeds backLink, and every other property is read-only. stateChanged covers
 * all loaded values at once. The attempt rows live in one RecordListModel that stays the same
 * object across loads.
 */
#pragma once

#include "Async.h"
#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The results screen of a quiz: its figures and every attempt the service lists, in its order.
class QuizResultsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString courseSlug READ courseSlug WRITE setCourseSlug NOTIFY addressChanged)
    Q_PROPERTY(QString quizId READ quizId WRITE setQuizId NOTIFY addressChanged)
    Q_PROPERTY(QString backLink READ backLink NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    // The service answered with nothing to show.
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString totalAttempts READ totalAttempts NOTIFY stateChanged)
    Q_PROPERTY(QString passedCount READ passedCount NOTIFY stateChanged)
    Q_PROPERTY(QString averageScore READ averageScore NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *attempts READ attempts CONSTANT)

public:
    // The attempt list model is created here and kept for the controller's life.
    explicit QuizResultsController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString courseSlug() const { return m_slug; }
    void setCourseSlug(const QString &slug);
    QString quizId() const { return m_quizId; }
    void setQuizId(const QString &id);
    QString backLink() const;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool empty() const { return m_empty; }
    QString title() const { return m_title; }
    QString totalAttempts() const { return m_totalAttempts; }
    QString passedCount() const { return m_passedCount; }
    QString averageScore() const { return m_averageScore; }
    RecordListModel *attempts() const { return m_attempts; }

    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void stateChanged();

private:
    // Runs load only after componentComplete and when both organizationId and quizId are
    // non-empty.
    void reload();
    QCoro::Task<> load();

    QString m_organizationId;
    QString m_slug;
    QString m_quizId;
    // False until componentComplete; before that, the setters only store their values.
    bool m_complete = false;
    bool m_loading = false;
    bool m_failed = false;
    bool m_empty = false;
    QString m_title;
    // The figures are kept as ready-made strings, set by each finished load.
    QString m_totalAttempts;
    QString m_passedCount;
    QString m_averageScore;
    RecordListModel *m_attempts;
    // Only the newest load's answer is applied; an earlier pending one returns without touching
    // the members.
    marevo::LatestAnswer m_latest;
};
