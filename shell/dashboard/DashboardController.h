/*
 * Declares the start screen's controller for QML. Each property is computed on read and re-read
 * when its NOTIFY signal fires. The three record models stay the same objects for the controller's
 * life, and QQmlParserStatus lets it pass componentComplete on to its queries.
 */
#pragma once

#include "RecordListModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Query;

// The start screen's state: four cached reads (the verse's chapter, today's devotional, the
// collections and, with a current organization, its enrolled courses) and the user's
// organizations, turned into what the screen shows. Greeting and verse follow the local clock
// and change on their own at noon, 18:00 and midnight.
class DashboardController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString greeting READ greeting NOTIFY clockChanged)
    Q_PROPERTY(QString firstName READ firstName NOTIFY userChanged)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY organizationsChanged)
    Q_PROPERTY(bool hasOrganization READ hasOrganization NOTIFY organizationsChanged)
    Q_PROPERTY(bool showJoinCard READ showJoinCard NOTIFY organizationsChanged)
    Q_PROPERTY(RecordListModel *organizations READ organizations CONSTANT)
    Q_PROPERTY(RecordListModel *quickLinks READ quickLinks CONSTANT)

    Q_PROPERTY(bool collectionsLoading READ collectionsLoading NOTIFY collectionsChanged)
    Q_PROPERTY(int collectionsCount READ collectionsCount NOTIFY collectionsChanged)

    Q_PROPERTY(bool coursesLoading READ coursesLoading NOTIFY coursesChanged)
    Q_PROPERTY(int coursesCount READ coursesCount NOTIFY coursesChanged)
    Q_PROPERTY(RecordListModel *courses READ courses CONSTANT)
    Q_PROPERTY(QString coursesLink READ coursesLink NOTIFY organizationsChanged)

    Q_PROPERTY(bool verseLoading READ verseLoading NOTIFY verseChanged)
    Q_PROPERTY(QString verseText READ verseText NOTIFY verseChanged)
    Q_PROPERTY(QString verseReference READ verseReference NOTIFY verseChanged)
    Q_PROPERTY(QString verseLink READ verseLink NOTIFY verseChanged)

    Q_PROPERTY(bool devotionalLoading READ devotionalLoading NOTIFY devotionalChanged)
    Q_PROPERTY(bool hasDevotional READ hasDevotional NOTIFY devotionalChanged)
    Q_PROPERTY(QString devotionalTitle READ devotionalTitle NOTIFY devotionalChanged)
    Q_PROPERTY(QString devotionalExcerpt READ devotionalExcerpt NOTIFY devotionalChanged)
    Q_PROPERTY(QString devotionalByline READ devotionalByline NOTIFY devotionalChanged)
    Q_PROPERTY(QString devotionalLink READ devotionalLink NOTIFY devotionalChanged)

public:
    // The number of courses shown as rows; coursesCount still counts every enrolled course.
    static constexpr int kMaxCourseRows = 5;

    explicit DashboardController(QObject *parent = nullptr);
    ~DashboardController() override;

    // Tests set the clock every controller made after it reads (local date and time).
    static void setClock(std::function<QDateTime()> clock);

    // Morning, afternoon or evening greeting for the current local hour.
    QString greeting() const;
    QString firstName() const;
    QString organizationName() const;
    bool hasOrganization() const;
    bool showJoinCard() const;
    RecordListModel *organizations() const { return m_organizations; }
    RecordListModel *quickLinks() const { return m_quickLinks; }

    bool collectionsLoading() const;
    int collectionsCount() const;

    bool coursesLoading() const;
    int coursesCount() const;
    RecordListModel *courses() const { return m_courses; }
    // Link to the current organization's seminary; empty when there is none.
    QString coursesLink() const;

    bool verseLoading() const;
    QString verseText() const;
    QString verseReference() const;
    QString verseLink() const;

    bool devotionalLoading() const;
    bool hasDevotional() const;
    QString devotionalTitle() const;
    QString devotionalExcerpt() const;
    QString devotionalByline() const;
    QString devotionalLink() const;

    // Nothing to prepare before QML sets properties.
    void classBegin() override { }
    void componentComplete() override;

signals:
    // Emitted by onClock when the timer fires, together with verseChanged.
    void clockChanged();
    void userChanged();
    // Raised for organization list, current organization and loading changes, all of which feed
    // the organization properties.
    void organizationsChanged();
    void collectionsChanged();
    void coursesChanged();
    void verseChanged();
    void devotionalChanged();

private:
    // The shared clock's time, in local time.
    QDateTime now() const;
    // Re-picks the verse and re-arms the timer; the constructor also runs it once.
    void onClock();
    // Rebuilds the organization rows, the quick links and the courses query target.
    void onOrganizations();
    // Rebuilds the course rows from the courses query, or empties them when the query is off.
    void onCourses();
    QJsonObject devotional() const;

    // The four queries are QObject children of the controller.
    Query *m_verseQuery;
    Query *m_devotionalQuery;
    Query *m_collectionsQuery;
    Query *m_coursesQuery;
    RecordListModel *m_organizations;
    RecordListModel *m_quickLinks;
    RecordListModel *m_courses;
    // Single-shot, re-armed by each onClock for the next greeting boundary.
    QTimer m_clockTimer;
    // Index into dailyVerses for the current local date.
    int m_verseIndex = 0;
    // Length of the last courses list, not capped by kMaxCourseRows.
    int m_coursesCount = 0;
};
