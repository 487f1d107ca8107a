/*
 * Builds the start screen's state from four Query objects, the organization and auth singletons
 * and a shared clock. The constructor fixes the devotional and collections reads. It then lets
 * onClock pick the verse chapter and arm a single-shot timer, and lets onOrganizations fill the
 * organization rows, quick links and the courses read. Query state changes are forwarded as the
 * matching NOTIFY signals, except for courses, whose rows onCourses rebuilds first. Getters read
 * the queries' JSON on each call rather than caching it.
 */
#include "DashboardController.h"

#include "ApiClient.h"
#include "AuthContext.h"
#include "DashboardRecords.h"
#include "DashboardRules.h"
#include "OrganizationContext.h"
#include "Query.h"
#include "RecordListModel.h"

#include <QJsonArray>

using namespace marevo::shell::dashboard;

namespace {

// Shared by every controller in the process; setClock swaps the function that all later now()
// calls use.
std::function<QDateTime()> &dashboardClock()
{
    static std::function<QDateTime()> current = [] { return QDateTime::currentDateTime(); };
    return current;
}

// Milliseconds: the verse chapter stays fresh for a day, the devotional for an hour.
constexpr int kVerseFreshMs = 86'400'000;
constexpr int kDevotionalFreshMs = 3'600'000;

// A list answer may come bare or, when paged, under `data`.
QJsonArray listOf(const QJsonValue &answer)
{
    if (answer.isArray())
        return answer.toArray();
    return answer.toObject().value(u"data").toArray();
}

} // namespace

DashboardController::DashboardController(QObject *parent)
    : QObject(parent)
    , m_verseQuery(new Query(this))
    , m_devotionalQuery(new Query(this))
    , m_collectionsQuery(new Query(this))
    , m_coursesQuery(new Query(this))
    , m_organizations(RecordListModel::create<DashboardOrganizationRow>(this))
    , m_quickLinks(RecordListModel::create<QuickLinkRow>(this))
    , m_courses(RecordListModel::create<EnrolledCourseRow>(this))
{
    // Only the freshness is set here. The verse key and path depend on the date and come from
    // onClock.
    m_verseQuery->setProperty("staleTime", kVerseFreshMs);
    m_devotionalQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("today")});
    m_devotionalQuery->setPath(QStringLiteral("/api/devotionals/today"));
    m_devotionalQuery->setProperty("staleTime", kDevotionalFreshMs);
    m_collectionsQuery->setKey({QStringLiteral("bible"), QStringLiteral("collections")});
    m_collectionsQuery->setPath(QStringLiteral("/api/bible/collections"));

    connect(m_verseQuery, &Query::stateChanged, this, &DashboardController::verseChanged);
    connect(m_devotionalQuery, &Query::stateChanged, this, &DashboardController::devotionalChanged);
    connect(m_collectionsQuery, &Query::stateChanged, this, &DashboardController::collectionsChanged);
    connect(m_coursesQuery, &Query::stateChanged, this, &DashboardController::onCourses);

    OrganizationContext *orgs = OrganizationContext::instance();
    connect(orgs, &OrganizationContext::organizationsChanged, this, &DashboardController::onOrganizations);
    connect(orgs, &OrganizationContext::currentOrgChanged, this, &DashboardController::onOrganizations);
    // showJoinCard depends on the loading state, so a loading change re-notifies the organization
    // properties.
    connect(orgs, &OrganizationContext::loadingChanged, this, &DashboardController::organizationsChanged);
    connect(AuthContext::instance(), &AuthContext::userChanged, this, &DashboardController::userChanged);

    m_clockTimer.setSingleShot(true);
    connect(&m_clockTimer, &QTimer::timeout, this, &DashboardController::onClock);
    // Run once now so the properties hold values before QML first reads them.
    onClock();
    onOrganizations();
}

DashboardController::~DashboardController() = default;

void DashboardController::setClock(std::function<QDateTime()> clock)
{
    // An empty function restores the system clock.
    dashboardClock() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

QDateTime DashboardController::now() const
{
    // Converted to local time, so a clock given in UTC still yields the local date and hour.
    return dashboardClock()().toLocalTime();
}

void DashboardController::componentComplete()
{
    // The queries are made with new rather than by QML, so the engine never calls their own
    // componentComplete; it is passed on to them here.
    for (Query *query : {m_verseQuery, m_devotionalQuery, m_collectionsQuery, m_coursesQuery})
        query->componentComplete();
}

void DashboardController::onClock()
{
    // Example: at 11:30 the next change is 12:00, so the timer waits 1,800,000 ms. At 23:59:59.600
    // the 400 ms left are raised to 1000.
    const QDateTime local = now();
    // The date picks the verse, and the chapter query is retargeted to that verse's book and
    // chapter.
    m_verseIndex = dailyVerseIndexOn(local.date());
    const DailyVerse &entry = dailyVerses().at(m_verseIndex);
    m_verseQuery->setKey(chapterKey(entry));
    m_verseQuery->setPath(chapterPath(entry));
    // Woken at the next change; at least a second later, so a clock standing still never spins.
    m_clockTimer.start(std::max<qint64>(1000, local.msecsTo(nextChangeAfter(local))));
    emit clockChanged();
    emit verseChanged();
}

QString DashboardController::greeting() const
{
    // Read fresh on each call; clockChanged tells QML when to read again.
    return greetingAt(now().time());
}

QString DashboardController::firstName() const
{
    return AuthContext::instance()->user().value(QStringLiteral("firstName")).toString();
}

// ---- organizations

QString DashboardController::organizationName() const
{
    return OrganizationContext::instance()->currentOrg().value(QStringLiteral("name")).toString();
}

bool DashboardController::hasOrganization() const
{
    return !OrganizationContext::instance()->currentOrgId().isEmpty();
}

bool DashboardController::showJoinCard() const
{
    const OrganizationContext *orgs = OrganizationContext::instance();
    // True only once loading has ended, with no current organization and none to choose from.
    return !orgs->isLoading() && orgs->currentOrgId().isEmpty() && orgs->organizations().isEmpty();
}

QString DashboardController::coursesLink() const
{
    const QString id = OrganizationContext::instance()->currentOrgId();
    return id.isEmpty() ? QString() : QStringLiteral("/organizations/%1/seminary").arg(id);
}

void DashboardController::onOrganizations()
{
    const OrganizationContext *orgs = OrganizationContext::instance();
    const QString currentId = orgs->currentOrgId();

    QList<DashboardOrganizationRow> rows;
    for (const QVariant &item : orgs->organizations()) {
        const QVariantMap org = item.toMap();
        DashboardOrganizationRow row;
        row.organizationId = org.value(QStringLiteral("id")).toString();
        row.name = org.value(QStringLiteral("name")).toString();
        row.initial = initialOf(row.name);
        row.roleLabel = roleLabel(org.value(QStringLiteral("role")).toString());
        // An empty current id never marks a row, even one whose own id is also empty.
        row.current = !currentId.isEmpty() && row.organizationId == currentId;
        row.link = QStringLiteral("/organizations/%1/settings").arg(row.organizationId);
        rows.append(row);
    }
    m_organizations->setRecords(rows);

    QList<QuickLinkRow> tiles;
    // Each tile's feature is checked against the organization context as the list is built.
    for (const QuickLink &link : marevo::shell::dashboard::quickLinks(
             currentId, [orgs](const QString &key) { return orgs->isFeatureEnabled(key); }))
        tiles.append({link.label, link.icon, link.path});
    m_quickLinks->setRecords(tiles);

    // Without a current organization the courses read is switched off and keeps its old key. With
    // one, the key carries the id, so each organization caches its own list.
    m_coursesQuery->setEnabled(!currentId.isEmpty());
    if (!currentId.isEmpty()) {
        m_coursesQuery->setKey({QStringLiteral("courses"), QStringLiteral("enrolled"), currentId});
        m_coursesQuery->setPath(QStringLiteral("/api/organizations/%1/courses?enrolled=true").arg(currentId));
    }
    emit organizationsChanged();
    // Called directly so the rows follow the enabled state at once, emptying them when the read
    // was just switched off.
    onCourses();
}

// ---- counters and courses

bool DashboardController::collectionsLoading() const
{
    return m_collectionsQuery->isLoading();
}

int DashboardController::collectionsCount() const
{
    // A failed read counts as none.
    return int(listOf(m_collectionsQuery->json()).size());
}

bool DashboardController::coursesLoading() const
{
    // A switched-off read never reports loading.
    return m_coursesQuery->enabled() && m_coursesQuery->isLoading();
}

int DashboardController::coursesCount() const
{
    return m_coursesCount;
}

void DashboardController::onCourses()
{
    const QJsonArray list = m_coursesQuery->enabled() ? listOf(m_coursesQuery->json()) : QJsonArray();
    QList<EnrolledCourseRow> rows;
    for (const QJsonValue &item : list) {
        if (rows.size() == kMaxCourseRows)
            break;
        const QJsonObject course = item.toObject();
        const CourseRowValues values = courseRowValues(course.value(u"progress"));
        EnrolledCourseRow row;
        row.courseId = course.value(u"id").toString();
        row.title = course.value(u"title").toString();
        row.thumbnailUrl = ApiClient::instance()->mediaUrl(course.value(u"thumbnailUrl").toString());
        row.link = QStringLiteral("/organizations/%1/seminary/%2")
                       .arg(course.value(u"organizationId").toString(), course.value(u"slug").toString());
        row.barFraction = values.barFraction;
        row.percentText = values.percentText;
        rows.append(row);
    }
    m_courses->setRecords(rows);
    // The count covers the whole list: 8 courses give 5 rows and a count of 8.
    m_coursesCount = int(list.size());
    emit coursesChanged();
}

// ---- verse of the day

bool DashboardController::verseLoading() const
{
    return m_verseQuery->isLoading();
}

QString DashboardController::verseText() const
{
    // Empty until the chapter arrives, or when the chapter lacks this verse number.
    return verseTextIn(m_verseQuery->json(), dailyVerses().at(m_verseIndex).verse);
}

QString DashboardController::verseReference() const
{
    return dailyVerses().at(m_verseIndex).reference;
}

QString DashboardController::verseLink() const
{
    return readerLink(dailyVerses().at(m_verseIndex));
}

// ---- today's devotional

QJsonObject DashboardController::devotional() const
{
    return m_devotionalQuery->json().toObject();
}

bool DashboardController::devotionalLoading() const
{
    return m_devotionalQuery->isLoading();
}

bool DashboardController::hasDevotional() const
{
    // A failed read and an empty day both show no card.
    return !devotional().value(u"slug").toString().isEmpty();
}

QString DashboardController::devotionalTitle() const
{
    return devotional().value(u"title").toString();
}

QString DashboardController::devotionalExcerpt() const
{
    return devotional().value(u"excerpt").toString();
}

QString DashboardController::devotionalByline() const
{
    const QJsonObject d = devotional();
    QString line = d.value(u"author").toString();
    const QJsonValue minutes = d.value(u"readingTimeMinutes");
    // Only a JSON number counts, and the separator appears only when both parts exist. A
    // devotional of 5 minutes with no author gives "5 min de lectura".
    if (minutes.isDouble()) {
        if (!line.isEmpty())
            line += QStringLiteral(" — ");
        line += QString::number(minutes.toInt()) + QStringLiteral(" min de lectura");
    }
    return line;
}

QString DashboardController::devotionalLink() const
{
    // Without a slug this is the bare "/devotionals/" prefix; hasDevotional is false in that case.
    return QStringLiteral("/devotionals/") + devotional().value(u"slug").toString();
}
