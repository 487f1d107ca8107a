/*
 * Builds RouteTable entries for one module by joining the group's prefix to each suffix and
 * copying either the group's rules or a row's own onto the entry. Each call adds one row and
 * returns the group for chaining.
 */
#include "RouteGroup.h"

RouteGroup::RouteGroup(RouteTable &table, const QString &module, const QString &prefix, RouteRules rules)
    : m_table(table)
    , m_module(module)
    , m_prefix(prefix)
    , m_rules(std::move(rules))
{
}

RouteGroup &RouteGroup::add(const QString &suffix, const QUrl &page, const QList<SearchParam> &search)
{
    return add(suffix, m_rules, page, search);
}

RouteEntry RouteGroup::entry(const QString &suffix, const RouteRules &rules, const QUrl &page) const
{
    RouteEntry e;
    // An empty suffix routes the prefix itself: prefix "/bible" with "" gives "/bible".
    e.pattern = suffix.isEmpty() ? m_prefix : m_prefix + suffix;
    e.page = page;
    e.signedIn = rules.signedIn;
    e.feature = rules.feature;
    e.inLayout = rules.inLayout;
    e.module = m_module;
    return e;
}

RouteGroup &RouteGroup::add(
    const QString &suffix, const RouteRules &rules, const QUrl &page, const QList<SearchParam> &search)
{
    RouteEntry e = entry(suffix, rules, page);
    e.search = search;
    m_table.add(e);
    return *this;
}

RouteGroup &RouteGroup::redirect(const QString &suffix, const QUrl &page, RouteRedirect redirect)
{
    RouteEntry e = entry(suffix, m_rules, page);
    // Redirect rows take the group's rules and carry no query schema.
    e.redirect = std::move(redirect);
    m_table.add(e);
    return *this;
}

QUrl modulePage(const QString &pathInModules)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marevo/") + pathInModules);
}
