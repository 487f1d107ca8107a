/*
 * Pure helpers over strings and course lists. effectiveRole feeds isAuthorRole, which picks the
 * catalogue's tabs and empty-state texts, and a tab key picks the list request. Addresses are
 * joined as given, with no percent-encoding here, so callers pass ids already in path form. The
 * editor controller, for one, encodes course ids before calling coursePath.
 */
#include "SeminaryRules.h"

namespace marevo::seminary {

QString effectiveRole(const QString &role)
{
    return role.isEmpty() ? QStringLiteral("member") : role;
}

// The first organization whose id matches decides, even when its role is empty. Only an
// organization absent from the list falls back to the current organization's role.
QString roleIn(const QVariantList &organizations, const QVariantMap &current, const QString &organizationId)
{
    for (const QVariant &item : organizations) {
        const QVariantMap org = item.toMap();
        if (org.value(QStringLiteral("id")).toString() == organizationId)
            return org.value(QStringLiteral("role")).toString();
    }
    return current.value(QStringLiteral("role")).toString();
}

bool isAuthorRole(const QString &role)
{
    const QString r = effectiveRole(role);
    // An empty role becomes "member" first, so it never counts as an author. The comparison is
    // exact, so "Admin" does not count either.
    return r == u"contributor" || r == u"manager" || r == u"admin";
}

QList<CatalogueTab> catalogueTabs(const QString &role)
{
    if (isAuthorRole(role))
        return {{QStringLiteral("all"), QStringLiteral("Todos los cursos")},
            {QStringLiteral("mine"), QStringLiteral("Mis cursos")}};
    return {{QStringLiteral("all"), QStringLiteral("Todos")},
        {QStringLiteral("enrolled"), QStringLiteral("Mis cursos")}};
}

QString coursesPath(const QString &organizationId)
{
    return QStringLiteral("/api/organizations/%1/courses").arg(organizationId);
}

QString courseListPath(const QString &organizationId, const QString &tabKey)
{
    // Any other key, an empty one included, requests the unfiltered list.
    if (tabKey == u"enrolled")
        return coursesPath(organizationId) + QStringLiteral("?enrolled=true");
    if (tabKey == u"mine")
        return coursesPath(organizationId) + QStringLiteral("?instructor=me");
    return coursesPath(organizationId);
}

QString coursePath(const QString &organizationId, const QString &courseId)
{
    return coursesPath(organizationId) + u'/' + courseId;
}

QString courseScreenLink(const QString &organizationId, const QString &slug)
{
    return QStringLiteral("/organizations/%1/seminary/%2").arg(organizationId, slug);
}

QString lessonScreenLink(const QString &organizationId, const QString &slug, const QString &lessonId)
{
    return courseScreenLink(organizationId, slug) + QStringLiteral("/lessons/") + lessonId;
}

QList<CourseSummary> filterCourses(const QList<CourseSummary> &courses, const QString &search)
{
    if (search.isEmpty())
        return courses;
    // Both sides are lowered, so the search "BIB" keeps "Estudio bíblico". The early return keeps
    // every course for an empty search.
    const QString needle = search.toLower();
    QList<CourseSummary> kept;
    for (const CourseSummary &course : courses) {
        if (course.title.toLower().contains(needle))
            kept.append(course);
    }
    return kept;
}

EmptyState catalogueEmptyState(const QString &search, const QString &tabKey, bool author)
{
    // A search takes precedence over the tab, so an empty result names the search even on "mine"
    // or "enrolled".
    if (!search.isEmpty())
        return {QStringLiteral("No se encontraron cursos con \"%1\"").arg(search), {}};
    // Any key other than "all" gets the tab-specific text.
    if (tabKey != u"all")
        return {author ? QStringLiteral("No has creado cursos aun")
                       : QStringLiteral("No estas matriculado en ningun curso"),
            {}};
    // Only the "all" tab with no search offers a detail line, and only to authors.
    return {QStringLiteral("No hay cursos disponibles"),
        author ? QStringLiteral("Crea tu primer curso para comenzar") : QString()};
}

std::optional<CourseSummary> findCourseBySlug(const QList<CourseSummary> &courses, const QString &slug)
{
    for (const CourseSummary &course : courses) {
        // The comparison is exact and case-sensitive, and the first match wins when slugs repeat.
        if (course.slug == slug)
            return course;
    }
    return std::nullopt;
}

QString lessonIcon(const QString &type)
{
    if (type == u"video")
        return QStringLiteral("play_circle");
    if (type == u"quiz")
        return QStringLiteral("assignment_turned_in");
    // Any other type, an empty one included, gets the page icon.
    return QStringLiteral("description");
}

} // namespace marevo::seminary
