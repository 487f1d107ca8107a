#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// A redirect looks at the matched parameters and answers where to go instead, or nothing.
using RouteRedirect = std::function<QString(const QVariantMap &params)>;

struct RouteEntry
{
    QString pattern;
    QUrl page;
    RouteRedirect redirect;
};

struct RouteMatch
{
    QString pattern;  // empty when nothing matched
    QUrl page;        // the not-found page when nothing matched
    QVariantMap params;
    RouteRedirect redirect;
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
    void clear();
    const QList<RouteEntry> &routes() const { return m_routes; }

    RouteMatch resolve(const QString &path) const;
    static QUrl notFoundPage();

private:
    explicit RouteTable(QObject *parent = nullptr);
    QList<RouteEntry> m_routes;
};
