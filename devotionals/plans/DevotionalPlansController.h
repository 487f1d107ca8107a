#pragma once

#include "PlanRecords.h"
#include "RecordListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Query;

// The plan catalogue: the user's plans split into active and completed, and every plan. Two cached
// reads; the user's plans are read again whenever a plan screen starts a plan or completes a day.
class DevotionalPlansController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel *activePlans READ activePlans CONSTANT)
    Q_PROPERTY(RecordListModel *completedPlans READ completedPlans CONSTANT)
    Q_PROPERTY(RecordListModel *plans READ plans CONSTANT)
    Q_PROPERTY(bool myPlansLoading READ myPlansLoading NOTIFY myPlansChanged)
    Q_PROPERTY(bool showActive READ showActive NOTIFY myPlansChanged)
    Q_PROPERTY(bool showCompleted READ showCompleted NOTIFY myPlansChanged)
    Q_PROPERTY(bool plansLoading READ plansLoading NOTIFY plansChanged)
    Q_PROPERTY(bool plansFailed READ plansFailed NOTIFY plansChanged)
    Q_PROPERTY(bool plansEmpty READ plansEmpty NOTIFY plansChanged)

public:
    explicit DevotionalPlansController(QObject *parent = nullptr);

    RecordListModel *activePlans() const { return m_active; }
    RecordListModel *completedPlans() const { return m_completed; }
    RecordListModel *plans() const { return m_plans; }
    bool myPlansLoading() const;
    bool showActive() const { return myPlansLoading() || m_active->count() > 0; }
    bool showCompleted() const { return m_completed->count() > 0; }
    bool plansLoading() const;
    bool plansFailed() const;
    bool plansEmpty() const;

    Q_INVOKABLE void retryPlans();

signals:
    void myPlansChanged();
    void plansChanged();

private:
    void onMyPlans();
    void onPlans();

    Query *m_myPlansQuery;
    Query *m_plansQuery;
    RecordListModel *m_active;
    RecordListModel *m_completed;
    RecordListModel *m_plans;
};
