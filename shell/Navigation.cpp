#include "Navigation.h"

#include "Organizations.h"

namespace marevo::shell {

namespace {

QVariantMap link(const QString &path, const QString &label, const QString &target, const QString &icon,
    bool exact, int badge = 0)
{
    return {{QStringLiteral("kind"), QStringLiteral("link")}, {QStringLiteral("label"), label},
        {QStringLiteral("target"), target}, {QStringLiteral("icon"), icon}, {QStringLiteral("exact"), exact},
        {QStringLiteral("badge"), badgeText(badge)},
        {QStringLiteral("active"), isLinkActive(path, target, exact)}};
}

QVariantMap child(const QString &path, const QString &label, const QString &target, const QString &icon)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("target"), target},
        {QStringLiteral("icon"), icon}, {QStringLiteral("active"), isLinkActive(path, target, false)}};
}

QVariantMap section(const QString &path, const QString &label, const QString &base, const QString &icon,
    const QVariantList &children)
{
    // A section is active by plain prefix of its base, and starts open when active.
    const bool active = path.startsWith(base);
    return {{QStringLiteral("kind"), QStringLiteral("section")}, {QStringLiteral("label"), label},
        {QStringLiteral("base"), base}, {QStringLiteral("icon"), icon}, {QStringLiteral("active"), active},
        {QStringLiteral("open"), active}, {QStringLiteral("badge"), QString()},
        {QStringLiteral("children"), children}};
}

} // namespace

bool isLinkActive(const QString &path, const QString &target, bool exact)
{
    if (path == target)
        return true;
    return !exact && path.startsWith(target + u'/');
}

QString badgeText(int count)
{
    if (count <= 0)
        return QString();
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QVariantList buildNavigation(const NavigationInput &in)
{
    const QString &path = in.path;
    QVariantList entries {
        link(path, QStringLiteral("Panel principal"), QStringLiteral("/dashboard"), QStringLiteral("home"),
            true),
        link(path, QStringLiteral("Organizaciones"), QStringLiteral("/organizations"),
            QStringLiteral("business"), true),
        link(path, QStringLiteral("Biblia"), QStringLiteral("/bible"), QStringLiteral("menu_book"), false),
        link(path, QStringLiteral("Biblioteca musical"), QStringLiteral("/music/library"),
            QStringLiteral("library_music"), false),
    };

    const QString orgId = in.organization.value(QStringLiteral("id")).toString();
    if (!orgId.isEmpty()) {
        const QString p = QStringLiteral("/organizations/") + orgId;
        const auto on
            = [&](const char *key) { return isFeatureEnabled(in.organization, QString::fromLatin1(key)); };
        if (on("seminary")) {
            QVariantList children {child(
                path, QStringLiteral("Cursos"), p + QStringLiteral("/seminary"), QStringLiteral("school"))};
            if (on("aiAssistant"))
                children.append(child(path, QStringLiteral("Asistente IA"),
                    p + QStringLiteral("/seminary/ai"), QStringLiteral("auto_awesome")));
            entries.append(section(path, QStringLiteral("Seminario"), p + QStringLiteral("/seminary"),
                QStringLiteral("menu_book"), children));
        }
        if (on("worship")) {
            entries.append(section(path, QStringLiteral("Multimedia"), p + QStringLiteral("/worship"),
                QStringLiteral("music_note"),
                {child(path, QStringLiteral("Cantos"), p + QStringLiteral("/worship"),
                     QStringLiteral("music_note")),
                    child(path, QStringLiteral("Playlists"), p + QStringLiteral("/worship/playlists"),
                        QStringLiteral("library_music")),
                    child(path, QStringLiteral("Servicios"), p + QStringLiteral("/worship/services"),
                        QStringLiteral("event_note")),
                    child(path, QStringLiteral("Temas"), p + QStringLiteral("/worship/themes"),
                        QStringLiteral("palette"))}));
        }
        if (on("worshipMedia"))
            entries.append(link(path, QStringLiteral("Biblioteca de medios"),
                p + QStringLiteral("/worship/media"), QStringLiteral("palette"), false));
        if (on("aiAssistant"))
            entries.append(link(path, QStringLiteral("Asistente IA"), p + QStringLiteral("/ai-chat"),
                QStringLiteral("auto_awesome"), false));
        if (on("chat"))
            entries.append(link(path, QStringLiteral("Chat"), p + QStringLiteral("/chat"),
                QStringLiteral("chat"), false, in.unread));
        if (on("people")) {
            entries.append(section(path, QStringLiteral("Personas"), p + QStringLiteral("/people"),
                QStringLiteral("group"),
                {child(path, QStringLiteral("Directorio"), p + QStringLiteral("/people"),
                     QStringLiteral("group")),
                    child(path, QStringLiteral("Equipos"), p + QStringLiteral("/teams"),
                        QStringLiteral("person"))}));
        }
        if (on("pastoral"))
            entries.append(link(path, QStringLiteral("Pastoral"), p + QStringLiteral("/pastoral"),
                QStringLiteral("person"), false));
        if (on("documents"))
            entries.append(link(path, QStringLiteral("Documentos"), p + QStringLiteral("/documents"),
                QStringLiteral("menu_book"), false));
        entries.append(section(path, QStringLiteral("Administración"), p + QStringLiteral("/admin"),
            QStringLiteral("tune"),
            {child(path, QStringLiteral("Panel"), p + QStringLiteral("/admin"), QStringLiteral("dashboard")),
                child(path, QStringLiteral("Usuarios"), p + QStringLiteral("/admin/users"),
                    QStringLiteral("group")),
                child(path, QStringLiteral("Cursos"), p + QStringLiteral("/admin/courses"),
                    QStringLiteral("school")),
                child(path, QStringLiteral("Actividad"), p + QStringLiteral("/admin/activity"),
                    QStringLiteral("timeline")),
                child(path, QStringLiteral("Auditoría"), p + QStringLiteral("/admin/audit-logs"),
                    QStringLiteral("fact_check")),
                child(path, QStringLiteral("Facturación"), p + QStringLiteral("/billing"),
                    QStringLiteral("business"))}));
    }

    if (in.isStaff) {
        const auto can = [&](const char *area) { return in.areas.contains(QString::fromLatin1(area)); };
        QVariantList children {
            child(path, QStringLiteral("Panel"), QStringLiteral("/admin"), QStringLiteral("dashboard"))};
        if (can("content")) {
            children.append(child(path, QStringLiteral("Historias"), QStringLiteral("/admin/content/stories"),
                QStringLiteral("auto_awesome")));
            children.append(child(path, QStringLiteral("Cursos globales"),
                QStringLiteral("/admin/content/courses"), QStringLiteral("school")));
            children.append(child(path, QStringLiteral("Devocionales"),
                QStringLiteral("/admin/content/devotionals"), QStringLiteral("menu_book")));
            children.append(child(path, QStringLiteral("Comunicaciones"), QStringLiteral("/admin/comms"),
                QStringLiteral("chat")));
        }
        if (can("organizations")) {
            children.append(child(path, QStringLiteral("Organizaciones"),
                QStringLiteral("/admin/organizations"), QStringLiteral("domain")));
            children.append(child(path, QStringLiteral("Analíticas"), QStringLiteral("/admin/analytics"),
                QStringLiteral("timeline")));
        }
        if (can("billing"))
            children.append(child(path, QStringLiteral("Facturación"), QStringLiteral("/admin/billing"),
                QStringLiteral("business")));
        if (can("users"))
            children.append(child(
                path, QStringLiteral("Usuarios"), QStringLiteral("/admin/users"), QStringLiteral("group")));
        if (can("moderation"))
            children.append(child(path, QStringLiteral("Moderación"), QStringLiteral("/admin/moderation"),
                QStringLiteral("verified_user")));
        if (can("support"))
            children.append(child(
                path, QStringLiteral("Soporte"), QStringLiteral("/admin/support"), QStringLiteral("chat")));
        if (can("organizations"))
            children.append(child(path, QStringLiteral("Auditoría"), QStringLiteral("/admin/audit-logs"),
                QStringLiteral("fact_check")));
        if (in.staffRole == u"superadmin")
            children.append(child(path, QStringLiteral("Staff"), QStringLiteral("/admin/staff"),
                QStringLiteral("verified_user")));
        entries.append(section(path, QStringLiteral("Plataforma"), QStringLiteral("/admin"),
            QStringLiteral("verified_user"), children));
    }
    return entries;
}

} // namespace marevo::shell
