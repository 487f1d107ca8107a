#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace marevo::shell {

// What the navigation is built from.
struct NavigationInput
{
    QVariantMap organization; // the current one; empty for none
    QHash<QString, int> badges; // counts by badge key ("chat"), from the modules that own them
    bool isStaff = false;
    QString staffRole;
    QStringList areas;
    QString path; // the current path

    QString organizationId() const { return organization.value(QStringLiteral("id")).toString(); }
    // "/organizations/<id>", empty without a current organization.
    QString organizationPath() const;
    bool featureOn(const char *key) const;
    bool hasArea(const char *area) const { return areas.contains(QString::fromLatin1(area)); }
};

// One entry of a section.
struct NavChild
{
    QString label;
    QString target;
    QString icon;
    bool active = false;

    bool operator==(const NavChild &) const = default;
};

// One sidebar entry: a link, or a section holding links.
struct NavEntry
{
    enum Kind { Link, Section };
    Kind kind = Link;
    QString label;
    QString icon;
    QString target; // links
    bool exact = false; // links: active only on the target itself
    QString badge; // text, empty for none
    bool active = false;
    QString base; // sections: the path prefix that makes them active
    bool open = false; // sections start open when active
    QList<NavChild> children;

    bool operator==(const NavEntry &) const = default;
};

NavEntry navLink(const NavigationInput &in, const QString &label, const QString &target, const QString &icon,
    bool exact, int badge = 0);
NavEntry navSection(const NavigationInput &in, const QString &label, const QString &base, const QString &icon,
    const QList<NavChild> &children);
NavChild navChild(
    const NavigationInput &in, const QString &label, const QString &target, const QString &icon);

bool isLinkActive(const QString &path, const QString &target, bool exact);
QString badgeText(int count);

// The sidebar's entries, contributed by the feature modules. Each contribution has an order key,
// so the sidebar reads the same whatever order the modules register in.
class NavigationRegistry
{
public:
    using Contribution = std::function<QList<NavEntry>(const NavigationInput &)>;

    static NavigationRegistry &instance();

    void add(int order, Contribution contribution);
    void clear() { m_contributions.clear(); }
    QList<NavEntry> build(const NavigationInput &input) const;

private:
    struct Item
    {
        int order;
        Contribution contribution;
    };
    QList<Item> m_contributions;
};

// Order keys of the sidebar, top to bottom.
namespace NavOrder {
enum : int {
    Dashboard = 10,
    Organizations = 20,
    Bible = 30,
    MusicLibrary = 40,
    Seminary = 100,
    Worship = 110,
    Assistant = 120,
    Chat = 130,
    People = 140,
    Pastoral = 150,
    Documents = 160,
    OrganizationAdmin = 170,
    Platform = 200,
};
}

// The sidebar's entries in order, from every registered module.
QList<NavEntry> buildNavigation(const NavigationInput &input);

} // namespace marevo::shell
