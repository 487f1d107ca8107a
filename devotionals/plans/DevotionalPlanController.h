#pragma once

#include "PlanRecords.h"
#include "RecordListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Mutation;
class Query;

// One plan and the user's progress in it: the plan and the user's plans are two cached reads, and the
// progress, the day states and the buttons follow from whatever the user's plans say. Starting the
// plan and completing a day ask the service, then read the user's plans again; the service alone
// advances and completes a plan.
class DevotionalPlanController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool notFound READ notFound NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description NOTIFY stateChanged)
    Q_PROPERTY(QString category READ category NOTIFY stateChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY stateChanged)
    Q_PROPERTY(QString durationLabel READ durationLabel NOTIFY stateChanged)
    Q_PROPERTY(bool started READ started NOTIFY stateChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY stateChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY stateChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY stateChanged)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY stateChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY stateChanged)
    Q_PROPERTY(int barPercent READ barPercent NOTIFY stateChanged)
    Q_PROPERTY(bool hasDays READ hasDays NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *days READ days CONSTANT)
    Q_PROPERTY(bool starting READ starting NOTIFY busyChanged)
    Q_PROPERTY(int completingDay READ completingDay NOTIFY busyChanged)

public:
    explicit DevotionalPlanController(QObject *parent = nullptr);

    QString slug() const { return m_slug; }
    void setSlug(const QString &slug);
    bool loading() const;
    bool failed() const;
    bool notFound() const;
    QString title() const { return m_plan.summary.title; }
    QString description() const { return m_plan.summary.description; }
    QString category() const { return m_plan.summary.category; }
    QString imageUrl() const { return m_plan.summary.imageUrl; }
    QString durationLabel() const { return m_plan.summary.durationLabel(); }
    bool started() const { return m_progress.has_value(); }
    bool completed() const { return m_progress && m_progress->completed(); }
    bool canStart() const;
    bool showProgress() const { return loaded() && started() && !completed(); }
    int current() const { return m_progress ? m_progress->currentDay : 0; }
    QString progressLine() const;
    QString percentText() const;
    int barPercent() const;
    bool hasDays() const { return !m_plan.days.isEmpty(); }
    RecordListModel *days() const { return m_days; }
    // True from pressing "Comenzar plan" until the user's plans have been read again.
    bool starting() const { return m_starting; }
    // The day being completed, until the user's plans have been read again; 0 when none.
    int completingDay() const { return m_completingDay; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void completeDay(int dayNumber);

signals:
    void slugChanged();
    void stateChanged();
    void busyChanged();

private:
    bool loaded() const;
    void refresh();
    void onChangeSent();
    void onChangeFailed();
    void onMyPlans();

    QString m_slug;
    Query *m_planQuery;
    Query *m_myPlansQuery;
    Mutation *m_start;
    Mutation *m_complete;
    PlanDetail m_plan;
    std::optional<UserPlan> m_progress;
    RecordListModel *m_days;
    bool m_starting = false;
    int m_completingDay = 0;
    // A change succeeded and the user's plans it invalidated have not been read back yet.
    bool m_awaitingPlans = false;
};
