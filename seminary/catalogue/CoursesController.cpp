/*
 * Keeps the catalogue screen's state. The organization and tab choose what load asks the server
 * for. The search text filters the last answer locally through refilter. The role read from the
 * organization context decides the tabs and the wording of the empty state. Loading waits for
 * componentComplete, so the properties set at creation cause only one read.
 */
#include "CoursesController.h"

#include "ApiClient.h"
#include "Logging.h"
#include "OrganizationContext.h"
#include "SeminaryRules.h"

using namespace marevo::seminary;

CoursesController::CoursesController(QObject *parent)
    : QObject(parent)
    , m_courses(RecordListModel::create<CourseSummary>(this))
{
    OrganizationContext *orgs = OrganizationContext::instance();
    // Either change to the organization context can change the user's role here. roleChanged is
    // also chained to stateChanged because the empty-state texts depend on isAuthor.
    connect(orgs, &OrganizationContext::organizationsChanged, this, &CoursesController::roleChanged);
    connect(orgs, &OrganizationContext::currentOrgChanged, this, &CoursesController::roleChanged);
    connect(this, &CoursesController::roleChanged, this, &CoursesController::stateChanged);
}

void CoursesController::componentComplete()
{
    m_complete = true;
    reload();
}

void CoursesController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit organizationChanged();
    emit roleChanged();
    // Before componentComplete, the first read is left to it, so setting the id at creation does
    // not read twice.
    if (m_complete)
        reload();
}

QString CoursesController::role() const
{
    const OrganizationContext *orgs = OrganizationContext::instance();
    return roleIn(orgs->organizations(), orgs->currentOrg(), m_organizationId);
}

bool CoursesController::isAuthor() const
{
    return isAuthorRole(role());
}

QVariantList CoursesController::tabs() const
{
    QVariantList list;
    for (const CatalogueTab &tab : catalogueTabs(role()))
        list.append(QVariantMap {{QStringLiteral("key"), tab.key}, {QStringLiteral("label"), tab.label}});
    return list;
}

void CoursesController::selectTab(const QString &key)
{
    if (key != m_tab) {
        m_tab = key;
        emit tabChanged();
    }
    reload();
}

void CoursesController::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
    // Search never goes to the server; it reruns the filter over the list already loaded.
    refilter();
}

void CoursesController::reload()
{
    if (m_organizationId.isEmpty())
        return;
    load();
}

QCoro::Task<> CoursesController::load()
{
    // Taking a ticket marks every earlier, still-running load as stale.
    const auto ticket = m_latest.next();
    m_loading = true;
    m_failed = false;
    // The old list is dropped at once, so the grid empties while the new tab loads.
    m_loaded.clear();
    refilter();
    QList<CourseSummary> list;
    bool failed = false;
    try {
        list = CourseSummary::listFromJson(
            co_await ApiClient::instance()->get(courseListPath(m_organizationId, m_tab)));
        for (CourseSummary &course : list)
            course.thumbnailUrl = ApiClient::instance()->mediaUrl(course.thumbnailUrl);
    } catch (const std::exception &e) {
        failed = true;
        qCWarning(lcHttp) << "the course list could not be read:" << e.what();
    }
    if (!ticket)
        co_return; // another tab or organization asked since, or the screen is gone
    m_loading = false;
    // A failure leaves the list empty, and failed hides the empty-state texts.
    m_failed = failed;
    m_loaded = list;
    refilter();
}

void CoursesController::refilter()
{
    m_courses->setRecords(filterCourses(m_loaded, m_search));
    emit stateChanged();
}

QString CoursesController::emptyTitle() const
{
    // No empty state while loading, after a failure, or once any course passes the filter.
    if (m_loading || m_failed || m_courses->count() > 0)
        return {};
    return catalogueEmptyState(m_search, m_tab, isAuthor()).title;
}

QString CoursesController::emptyDetail() const
{
    if (m_loading || m_failed || m_courses->count() > 0)
        return {};
    return catalogueEmptyState(m_search, m_tab, isAuthor()).detail;
}

QString CoursesController::newCourseLink() const
{
    return QStringLiteral("/organizations/%1/seminary/new").arg(m_organizationId);
}

QString CoursesController::courseLink(int row) const
{
    // Rows outside the filtered list give an empty address.
    if (row < 0 || row >= m_courses->count())
        return {};
    const CourseSummary course = m_courses->at<CourseSummary>(row);
    return courseScreenLink(m_organizationId, course.slug);
}
