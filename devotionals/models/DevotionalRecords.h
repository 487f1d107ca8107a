#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Devotionals as the service gives them, each read once from its JSON, with the rules the home
// screen and the devotional screen apply to them.

// One devotional of a list (the home screen's cards, today's included).
struct DevotionalSummary
{
    Q_GADGET
    Q_PROPERTY(QString devotionalId MEMBER id)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(int readingTimeMinutes MEMBER readingTimeMinutes)
    Q_PROPERTY(QString bibleReference MEMBER bibleReference)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl)
    Q_PROPERTY(QString link READ link)
    Q_PROPERTY(QString readingTimeLabel READ readingTimeLabel)
    Q_PROPERTY(QString shortReadingTimeLabel READ shortReadingTimeLabel)

public:
    QString id;
    QString slug;
    QString title;
    QString category;
    QString excerpt;
    QString author;
    int readingTimeMinutes = 0;
    QString bibleReference; // empty when none
    QString imageUrl; // empty when none

    static DevotionalSummary fromJson(const QJsonObject &json);
    static QList<DevotionalSummary> listFromJson(const QJsonValue &json);
    // The devotional's screen.
    QString link() const;
    // "{readingTimeMinutes} min de lectura"
    QString readingTimeLabel() const;
    // "{readingTimeMinutes} min"
    QString shortReadingTimeLabel() const;
    bool operator==(const DevotionalSummary &) const = default;
};

// A devotional read whole, with the user's marks on it.
struct Devotional
{
    DevotionalSummary summary;
    QDateTime publishedAt; // invalid when the service gave none
    QString content; // HTML from outside: shown only once sanitised
    bool isBookmarked = false;
    bool isRead = false;

    static Devotional fromJson(const QJsonObject &json);
    bool operator==(const Devotional &) const = default;
};

// A chip of the home screen's category row: "Todas" (no category) or one category.
struct CategoryChip
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString label;
    QString category; // empty for "Todas"
    bool selected = false;

    bool operator==(const CategoryChip &) const = default;
};

namespace marevo::devotionals {

// The selection after a chip is chosen: choosing "Todas" (an empty category) or the category
// already selected clears it; any other category becomes the selection.
QString chooseCategory(const QString &selected, const QString &chosen);
// "Todas" first, then the categories in the order given; the selected one filled, "Todas" exactly
// when nothing is selected.
QList<CategoryChip> categoryChips(const QStringList &categories, const QString &selected);
// The category names of the service's list, in its order; anything but a name is skipped.
QStringList categoryNames(const QJsonValue &json);

// The list's request: all devotionals, or those of one category (percent-encoded).
QString listPath(const QString &category);
// The list's cache key: the category, or a null text when there is none. Keys are texts, and no
// category is named by the empty text, so the null cannot be mistaken for a category.
QStringList listKey(const QString &category);
// The request and cache key of one devotional; the slug is percent-encoded as one path segment.
QString devotionalPath(const QString &slug);
QStringList devotionalKey(const QString &slug);

// The publication date as the devotional screen writes it ("5 de marzo de 2025"), in local time;
// nothing without a date.
QString publishedLine(const QDateTime &publishedAt);

struct EmptyState
{
    QString title;
    QString detail;
};
// What the home screen shows when there is nothing to read: only once nothing failed and nothing
// is loading, with an empty list and no devotional today; otherwise empty texts.
EmptyState homeEmptyState(bool failed, bool loading, int listCount, bool hasToday);

} // namespace marevo::devotionals

Q_DECLARE_METATYPE(DevotionalSummary)
Q_DECLARE_METATYPE(CategoryChip)
