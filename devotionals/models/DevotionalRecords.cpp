/*
 * Turns the service's JSON into devotional records and supplies the rules the home and devotional
 * screens apply: category selection and chips, request paths and cache keys, the publication line
 * and the empty state. Missing or mistyped fields fall back to empty texts and zero, and the list
 * readers skip non-object items, so no parser here reports an error. Paths percent-encode their
 * category or slug, while the cache keys carry them raw.
 */
#include "DevotionalRecords.h"

#include "Formats.h"

#include <QJsonArray>
#include <QUrl>

namespace {

// A missing key or a non-string value gives an empty text.
QString text(const QJsonObject &json, QStringView key)
{
    return json.value(key).toString();
}

// Anything that is neither an array nor an object, such as null or a string, yields an empty
// array.
QJsonArray arrayOf(const QJsonValue &json)
{
    // A bare list, or one still inside its envelope.
    return json.isArray() ? json.toArray() : json.toObject().value(u"data").toArray();
}

// Every character outside the unreserved set is encoded, including "/" and "?", so the value stays
// within one segment or query value. For example, "Fe y obra" becomes "Fe%20y%20obra".
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

DevotionalSummary DevotionalSummary::fromJson(const QJsonObject &json)
{
    DevotionalSummary devotional;
    devotional.id = text(json, u"id");
    devotional.slug = text(json, u"slug");
    devotional.title = text(json, u"title");
    devotional.category = text(json, u"category");
    devotional.excerpt = text(json, u"excerpt");
    devotional.author = text(json, u"author");
    // A missing or non-numeric value reads as 0, so the labels show "0 min".
    devotional.readingTimeMinutes = json.value(u"readingTimeMinutes").toInt();
    devotional.bibleReference = text(json, u"bibleReference");
    devotional.imageUrl = text(json, u"imageUrl");
    return devotional;
}

QList<DevotionalSummary> DevotionalSummary::listFromJson(const QJsonValue &json)
{
    QList<DevotionalSummary> list;
    // Non-object items are skipped, so the result can be shorter than the array.
    for (const QJsonValue &item : arrayOf(json)) {
        if (item.isObject())
            list.append(fromJson(item.toObject()));
    }
    return list;
}

QString DevotionalSummary::link() const
{
    return QStringLiteral("/devotionals/") + slug;
}

QString DevotionalSummary::readingTimeLabel() const
{
    return QStringLiteral("%1 min de lectura").arg(readingTimeMinutes);
}

QString DevotionalSummary::shortReadingTimeLabel() const
{
    return QStringLiteral("%1 min").arg(readingTimeMinutes);
}

Devotional Devotional::fromJson(const QJsonObject &json)
{
    Devotional devotional;
    devotional.summary = DevotionalSummary::fromJson(json);
    // An empty or missing value leaves publishedAt invalid, which publishedLine turns into an
    // empty line.
    const QString published = text(json, u"publishedAt");
    if (!published.isEmpty())
        devotional.publishedAt = Formats::parse(published);
    devotional.content = text(json, u"content");
    devotional.isBookmarked = json.value(u"isBookmarked").toBool();
    devotional.isRead = json.value(u"isRead").toBool();
    return devotional;
}

namespace marevo::devotionals {

QString chooseCategory(const QString &selected, const QString &chosen)
{
    if (chosen.isEmpty() || chosen == selected)
        return {};
    return chosen;
}

QList<CategoryChip> categoryChips(const QStringList &categories, const QString &selected)
{
    // "Todas" always comes first with an empty category. For example, categories [A, B] with B
    // selected give Todas (false), A (false), B (true). A selection not among the categories
    // leaves every chip unfilled.
    QList<CategoryChip> chips {{QStringLiteral("Todas"), QString(), selected.isEmpty()}};
    for (const QString &category : categories)
        chips.append({category, category, !selected.isEmpty() && category == selected});
    return chips;
}

QStringList categoryNames(const QJsonValue &json)
{
    QStringList names;
    for (const QJsonValue &item : arrayOf(json)) {
        // Empty strings are dropped, so no category chip carries the empty category that marks
        // "Todas".
        if (item.isString() && !item.toString().isEmpty())
            names.append(item.toString());
    }
    return names;
}

QString listPath(const QString &category)
{
    if (category.isEmpty())
        return QStringLiteral("/api/devotionals");
    // For example, "Fe y obra" gives "/api/devotionals?category=Fe%20y%20obra".
    return QStringLiteral("/api/devotionals?category=") + encoded(category);
}

QStringList listKey(const QString &category)
{
    // An empty but non-null category is replaced by a null text, so every "no category" selection
    // yields one and the same key.
    return {QStringLiteral("devotionals"), QStringLiteral("list"), category.isEmpty() ? QString() : category};
}

QString devotionalPath(const QString &slug)
{
    return QStringLiteral("/api/devotionals/") + encoded(slug);
}

QStringList devotionalKey(const QString &slug)
{
    return {QStringLiteral("devotionals"), slug};
}

QString publishedLine(const QDateTime &publishedAt)
{
    return publishedAt.isValid() ? Formats::longDate(publishedAt) : QString();
}

EmptyState homeEmptyState(bool failed, bool loading, int listCount, bool hasToday)
{
    // Any one condition suppresses the texts, so a list that is loading or has failed never shows
    // the "no devotionals" message.
    if (failed || loading || listCount > 0 || hasToday)
        return {};
    return {QStringLiteral("Aún no hay devocionales disponibles"),
        QStringLiteral("Los devocionales aparecerán aquí cuando estén publicados")};
}

} // namespace marevo::devotionals
