#pragma once

#include "CourseRecords.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The seminary's rules that do not depend on a screen: roles, the catalogue's tabs, filter and
// empty states, the slug lookup and the addresses of the course requests and screens.
namespace marevo::seminary {

// The role in the current organization; a missing one counts as "member".
QString effectiveRole(const QString &role);
// The user's role in the organization of an address, from the user's organizations; the current
// organization's when the list does not have it yet.
QString roleIn(const QVariantList &organizations, const QVariantMap &current, const QString &organizationId);
// contributor, manager and admin write courses.
bool isAuthorRole(const QString &role);

struct CatalogueTab
{
    QString key; // all, mine, enrolled
    QString label;
};
// Authors: "Todos los cursos" (all) and "Mis cursos" (mine); others "Todos" (all) and
// "Mis cursos" (enrolled).
QList<CatalogueTab> catalogueTabs(const QString &role);

QString coursesPath(const QString &organizationId);
// The list request of a tab: all courses, the caller's enrollments, or what the caller teaches.
QString courseListPath(const QString &organizationId, const QString &tabKey);
QString coursePath(const QString &organizationId, const QString &courseId);

QString courseScreenLink(const QString &organizationId, const QString &slug);
QString lessonScreenLink(const QString &organizationId, const QString &slug, const QString &lessonId);

// The courses whose lower-cased title contains the lower-cased search text, as typed: no trimming,
// no accent folding.
QList<CourseSummary> filterCourses(const QList<CourseSummary> &courses, const QString &search);

// What the catalogue shows when no course is left to show (after loading, without a failure).
struct EmptyState
{
    QString title;
    QString detail; // empty when none
};
EmptyState catalogueEmptyState(const QString &search, const QString &tabKey, bool author);

// The course of an address: the first whose slug equals it exactly (case-sensitive).
std::optional<CourseSummary> findCourseBySlug(const QList<CourseSummary> &courses, const QString &slug);
inline const QString kCourseNotFound = QStringLiteral("Curso no encontrado");

// The icon of a lesson row by type: a play icon, a clipboard with a tick, or a page.
QString lessonIcon(const QString &type);

} // namespace marevo::seminary
