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

RouteGroup &RouteGroup::add(
    const QString &suffix, const RouteRules &rules, const QUrl &page, const QList<SearchParam> &search)
{
    RouteEntry entry;
    entry.pattern = suffix.isEmpty() ? m_prefix : m_prefix + suffix;
    entry.page = page;
    entry.signedIn = rules.signedIn;
    entry.feature = rules.feature;
    entry.inLayout = rules.inLayout;
    entry.search = search;
    entry.module = m_module;
    m_table.add(entry);
    return *this;
}

RouteGroup &RouteGroup::redirect(const QString &suffix, const QUrl &page, RouteRedirect redirect)
{
    RouteEntry entry;
    entry.pattern = suffix.isEmpty() ? m_prefix : m_prefix + suffix;
    entry.page = page;
    entry.redirect = std::move(redirect);
    entry.signedIn = m_rules.signedIn;
    entry.feature = m_rules.feature;
    entry.inLayout = m_rules.inLayout;
    entry.module = m_module;
    m_table.add(entry);
    return *this;
}

QUrl modulePage(const QString &pathInModules)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marevo/") + pathInModules);
}
