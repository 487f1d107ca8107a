#pragma once

#include "RouteTable.h"

// What the routes of a group share: the sign-in guard, the module that gates them, and whether
// they are drawn inside the application layout.
struct RouteRules
{
    bool signedIn = false;
    QString feature;
    bool inLayout = true;
};

// A module's routes under one path prefix, written once: the prefix and the rules go on the
// group, each route adds its suffix, its page (none until the screen is built: the not-found page
// shows) and its query schema on the same row.
//
//     RouteGroup worship(table, "worship", "/organizations/$orgId/worship", {.signedIn = true, .feature =
//     "worship"}); worship.add("/songs/$songId", page("Worship/songs/SongPage.qml"));
class RouteGroup
{
public:
    RouteGroup(RouteTable &table, const QString &module, const QString &prefix, RouteRules rules = {});

    RouteGroup &add(const QString &suffix, const QUrl &page = {}, const QList<SearchParam> &search = {});
    // A row whose rules differ from the group's.
    RouteGroup &add(const QString &suffix, const RouteRules &rules, const QUrl &page = {},
        const QList<SearchParam> &search = {});
    RouteGroup &redirect(const QString &suffix, const QUrl &page, RouteRedirect redirect);

private:
    RouteEntry entry(const QString &suffix, const RouteRules &rules, const QUrl &page) const;

    RouteTable &m_table;
    QString m_module;
    QString m_prefix;
    RouteRules m_rules;
};

// The page of a module: "Bible/reader/BiblePage.qml" is qrc:/qt/qml/Marevo/Bible/reader/BiblePage.qml.
QUrl modulePage(const QString &pathInModules);
