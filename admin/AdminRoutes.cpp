/*
 * Registers two consoles in the "admin" group, the organization console under
 * /organizations/$orgId/admin and the staff console under /admin, and adds two sidebar sections.
 * The organization section appears only when the input gives an organization path. The platform
 * section appears only for staff, and its children depend on the staff member's areas and role.
 * The routes themselves grant no access, since each console checks it.
 */
#include "AdminRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::admin {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    // The consoles check their own access: the organization's role, or the staff areas.
    RouteGroup(table, QStringLiteral("admin"), QStringLiteral("/organizations/$orgId/admin"))
        .add(QString())
        .add(QStringLiteral("/users"))
        .add(QStringLiteral("/courses"))
        .add(QStringLiteral("/activity"))
        .add(QStringLiteral("/audit-logs"));
    RouteGroup(table, QStringLiteral("admin"), QStringLiteral("/admin"))
        .add(QString())
        .add(QStringLiteral("/organizations"))
        .add(QStringLiteral("/organizations/$orgId"))
        .add(QStringLiteral("/users"))
        .add(QStringLiteral("/audit-logs"))
        .add(QStringLiteral("/staff"))
        .add(QStringLiteral("/content/stories"))
        .add(QStringLiteral("/content/courses"))
        .add(QStringLiteral("/content/devotionals"))
        .add(QStringLiteral("/moderation"))
        .add(QStringLiteral("/support"))
        .add(QStringLiteral("/comms"))
        .add(QStringLiteral("/analytics"))
        .add(QStringLiteral("/billing"));
}

void registerNavigation(NavigationRegistry &navigation)
{
    // The order key, not the order of these calls, places the section in the sidebar.
    navigation.add(NavOrder::OrganizationAdmin, [](const NavigationInput &in) -> QList<NavEntry> {
        const QString p = in.organizationPath();
        // Without a current organization there is no path to build links from, so the whole
        // section is left out.
        if (p.isEmpty())
            return {};
        return {navSection(in, QStringLiteral("Administración"), p + QStringLiteral("/admin"),
            QStringLiteral("tune"),
            {navChild(in, QStringLiteral("Panel"), p + QStringLiteral("/admin"), QStringLiteral("dashboard")),
                navChild(in, QStringLiteral("Usuarios"), p + QStringLiteral("/admin/users"),
                    QStringLiteral("group")),
                navChild(in, QStringLiteral("Cursos"), p + QStringLiteral("/admin/courses"),
                    QStringLiteral("school")),
                navChild(in, QStringLiteral("Actividad"), p + QStringLiteral("/admin/activity"),
                    QStringLiteral("timeline")),
                navChild(in, QStringLiteral("Auditoría"), p + QStringLiteral("/admin/audit-logs"),
                    QStringLiteral("fact_check")),
                navChild(in, QStringLiteral("Facturación"), p + QStringLiteral("/billing"),
                    QStringLiteral("business"))})};
    });
    navigation.add(NavOrder::Platform, [](const NavigationInput &in) -> QList<NavEntry> {
        if (!in.isStaff)
            return {};
        // Labels are read as UTF-8 because some carry accents, as in "Analíticas". Targets and
        // icons are plain ASCII and read as Latin-1.
        const auto child = [&](const char *label, const char *target, const char *icon) {
            return navChild(
                in, QString::fromUtf8(label), QString::fromLatin1(target), QString::fromLatin1(icon));
        };
        // The panel link is always added, so every staff member gets at least one child.
        QList<NavChild> children {child("Panel", "/admin", "dashboard")};
        if (in.hasArea("content")) {
            children.append(child("Historias", "/admin/content/stories", "auto_awesome"));
            children.append(child("Cursos globales", "/admin/content/courses", "school"));
            children.append(child("Devocionales", "/admin/content/devotionals", "menu_book"));
            children.append(child("Comunicaciones", "/admin/comms", "chat"));
        }
        // The organizations area unlocks three links: Organizaciones and Analíticas here, and
        // Auditoría further down. Children show in append order, so Auditoría follows the users,
        // moderation and support links.
        if (in.hasArea("organizations")) {
            children.append(child("Organizaciones", "/admin/organizations", "domain"));
            children.append(child("Analíticas", "/admin/analytics", "timeline"));
        }
        // For example, a staff member whose only area is billing gets Panel and Facturación.
        if (in.hasArea("billing"))
            children.append(child("Facturación", "/admin/billing", "business"));
        if (in.hasArea("users"))
            children.append(child("Usuarios", "/admin/users", "group"));
        if (in.hasArea("moderation"))
            children.append(child("Moderación", "/admin/moderation", "verified_user"));
        if (in.hasArea("support"))
            children.append(child("Soporte", "/admin/support", "chat"));
        if (in.hasArea("organizations"))
            children.append(child("Auditoría", "/admin/audit-logs", "fact_check"));
        // Only the superadmin role gets the staff link, whatever its areas.
        if (in.staffRole == u"superadmin")
            children.append(child("Staff", "/admin/staff", "verified_user"));
        return {navSection(in, QStringLiteral("Plataforma"), QStringLiteral("/admin"),
            QStringLiteral("verified_user"), children)};
    });
}

} // namespace marevo::admin
