#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace marevo::routing {

// A path split into its part before "?" and its parsed query.
struct Location
{
    QString path; // normalised: leading "/", no trailing "/" except for the root
    QVariantMap search; // query keys to decoded texts
    QString href() const; // path plus the query as given
    QString query; // the raw query text, without "?"
};

Location parseLocation(const QString &href);
QVariantMap parseQuery(const QString &query);

// Matches a pattern such as "/bible/$bookId/$chapter" against a normalised path; returns the
// parameter values (percent-decoded) or nothing.
std::optional<QVariantMap> matchPattern(const QString &pattern, const QString &path);

// Orders two patterns that both match one path: true when a is more specific than b, that is
// at the first segment where they differ a has a static segment and b a parameter.
bool moreSpecific(const QString &a, const QString &b);

// One query-string parameter a route accepts; a value of the wrong type is a routing error.
struct SearchParam
{
    enum Type { Text, Number };
    QString name;
    Type type = Text;
    QVariant defaultValue; // used when the parameter is absent; invalid = none
};

// Checks and converts a query against a route's parameters: the converted values, or an error.
QVariantMap validateSearch(const QList<SearchParam> &schema, const QVariantMap &search, QString *error);

} // namespace marevo::routing
