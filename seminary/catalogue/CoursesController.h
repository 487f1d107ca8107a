#pragma once

#include "Async.h"
#include "CourseRecords.h"
#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The course catalogue of an organization: the tab's list, read afresh on opening and on every
// tab change (an answer for a tab no longer shown is dropped), filtered by the search text on the
// client, and the empty state or failure to show instead of the grid.
class CoursesController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationChanged)
    Q_PROPERTY(bool isAuthor READ isAuthor NOTIFY roleChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY roleChanged)
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *courses READ courses CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY stateChanged)
    Q_PROPERTY(QString newCourseLink READ newCourseLink NOTIFY organizationChanged)

public:
    explicit CoursesController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    bool isAuthor() const;
    QVariantList tabs() const;
    QString tab() const { return m_tab; }
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    RecordListModel *courses() const { return m_courses; }
    QString emptyTitle() const;
    QString emptyDetail() const;
    QString newCourseLink() const;

    // Shows a tab and reads its list again, even when it is already shown.
    Q_INVOKABLE void selectTab(const QString &key);
    Q_INVOKABLE void reload();
    // The address of the course card at a row.
    Q_INVOKABLE QString courseLink(int row) const;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void organizationChanged();
    void roleChanged();
    void tabChanged();
    void searchChanged();
    void stateChanged();

private:
    QString role() const;
    QCoro::Task<> load();
    void refilter();

    QString m_organizationId;
    QString m_tab = QStringLiteral("all");
    QString m_search;
    bool m_loading = false;
    bool m_failed = false;
    bool m_complete = false;
    QList<CourseSummary> m_loaded;
    RecordListModel *m_courses;
    marevo::LatestAnswer m_latest;
};
