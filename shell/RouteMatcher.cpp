/*
 * Splits an href into path, raw query and decoded search map, and matches paths against patterns
 * whose "$" segments capture parameters. It also ranks two patterns by specificity and applies a
 * query schema with defaults and number checks.
 */
#include "RouteMatcher.h"

#include <QUrl>
#include <cmath>

namespace marevo::routing {

namespace {

QStringList segments(const QString &path)
{
    // Empty parts are dropped, so "//a/b/" and "a/b" give the same segments.
    return path.split(u'/', Qt::SkipEmptyParts);
}

QString decode(QString text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

QString Location::href() const
{
    return query.isEmpty() ? path : path + u'?' + query;
}

QVariantMap parseQuery(const QString &query)
{
    QVariantMap out;
    for (const QString &pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        QString key = eq < 0 ? pair : pair.left(eq);
        QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        // Plus becomes a space before percent-decoding, so "q=a+b%2Bc" reads as "a b+c"; a
        // repeated key keeps its last value.
        key.replace(u'+', u' ');
        value.replace(u'+', u' ');
        out.insert(decode(key), decode(value));
    }
    return out;
}

Location parseLocation(const QString &href)
{
    Location loc;
    QString rest = href;
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype q = rest.indexOf(u'?');
    if (q >= 0) {
        loc.query = rest.mid(q + 1);
        rest.truncate(q);
    }
    // The path is rebuilt from its segments: "//orgs//7/?x=1#top" gives path "/orgs/7" and query
    // "x=1", and an empty href gives "/".
    loc.path = u'/' + segments(rest).join(u'/');
    loc.search = parseQuery(loc.query);
    return loc;
}

std::optional<QVariantMap> matchPattern(const QString &pattern, const QString &path)
{
    const QStringList want = segments(pattern);
    const QStringList have = segments(path);
    // Segment counts must match exactly; no pattern matches a longer tail.
    if (want.size() != have.size())
        return std::nullopt;
    QVariantMap params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString &w = want.at(i);
        if (w.startsWith(u'$')) {
            // Pattern "/organizations/$orgId" on "/organizations/7" yields {orgId: "7"}, with the
            // value percent-decoded.
            params.insert(w.mid(1), decode(have.at(i)));
        } else if (w != have.at(i)) {
            return std::nullopt;
        }
    }
    return params;
}

bool moreSpecific(const QString &a, const QString &b)
{
    const QStringList sa = segments(a);
    const QStringList sb = segments(b);
    const qsizetype n = std::min(sa.size(), sb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const bool pa = sa.at(i).startsWith(u'$');
        const bool pb = sb.at(i).startsWith(u'$');
        // At the first position where one segment is literal and the other a parameter, the
        // literal wins; patterns that never differ that way count as not more specific.
        if (pa != pb)
            return !pa;
    }
    return false;
}

QVariantMap validateSearch(const QList<SearchParam> &schema, const QVariantMap &search, QString *error)
{
    // Keys outside the schema pass through unchanged, as do present values of non-number
    // parameters.
    QVariantMap out = search;
    for (const SearchParam &param : schema) {
        if (!search.contains(param.name)) {
            if (param.defaultValue.isValid())
                out.insert(param.name, param.defaultValue);
            continue;
        }
        if (param.type != SearchParam::Number)
            continue;
        // A number parameter takes any text that reads as a number, blank counting as 0.
        const QString text = search.value(param.name).toString().trimmed();
        bool ok = true;
        // " 12 " becomes 12.0 and a blank becomes 0; text that fails to parse or is not finite
        // fails the whole search, and only then is error written.
        const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            *error = QStringLiteral("El parámetro «%1» debe ser un número.").arg(param.name);
            return {};
        }
        out.insert(param.name, value);
    }
    return out;
}

} // namespace marevo::routing
