#pragma once

#include "RouteMatcher.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

using marevo::routing::SearchParam;
using marevo::routing::validateSearch;

// A redirect looks at the matched parameters and answers where to go instead, or nothing.
using RouteRedirect = std::function<QString(const QVariantMap &params)>;

struct RouteEntry
{
    QString pattern;
    QUrl page; // empty: the screen is not built yet, the not-found page shows
    RouteRedirect redirect;
    bool signedIn = false; // the screen is behind the sign-in guard
    QString feature; // the module that gates the screen, if any
    QList<SearchParam> search;
    bool inLayout = false; // drawn inside the application layout when signed in
    QString module; // the feature folder that registered the route ("bible", "account", ...)
};

struct RouteMatch
{
    QString pattern; // empty when nothing matched
    QUrl page; // the not-found page when nothing matched
    QVariantMap params;
    RouteRedirect redirect;
    bool signedIn = false;
    QString feature;
    QList<SearchParam> search;
    bool inLayout = false;
};

// Every screen's path pattern and page. A path that no pattern matches shows the not-found page.
class RouteTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RouteTable *instance();
    static RouteTable *create(QQmlEngine *, QJSEngine *);

    void add(const QString &pattern, const QUrl &page, RouteRedirect redirect = {});
    void add(const RouteEntry &entry);
    void clear();
    const QList<RouteEntry> &routes() const { return m_routes; }

    RouteMatch resolve(const QString &path) const;
    static QUrl notFoundPage();

private:
    explicit RouteTable(QObject *parent = nullptr);
    QList<RouteEntry> m_routes;
};
