/*
 * Stateless planning rules: converting days to and from ISO text, labels and icons for item types
 * from one fixed table, a title for a running-order item, the edit rules of a Bible Reference,
 * moving an entry in an id list, and the JSON bodies the service takes. Blank text fields become
 * JSON null via textOrNull. Reference setters parse typed numbers leniently and clamp them, so a
 * picker never holds a chapter or verse below 1.
 */
#include "PlanningRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>

namespace marevo::worship::planning {

// For 9 March 2025 this gives "2025-03-09T00:00:00.000Z"; an invalid day gives empty text.
QString dayToIso(const QDate &day)
{
    if (!day.isValid())
        return {};
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000Z");
}

// Keeps the text before the first 'T', so "2025-03-09T05:00:00Z" and "2025-03-09" both give 9
// March 2025.
QDate dayFromIso(const QString &iso)
{
    return QDate::fromString(iso.section(u'T', 0, 0).trimmed(), Qt::ISODate);
}

// Tries ISO with milliseconds, then without, then the date part alone. A text with an offset is
// moved to UTC first: "2025-03-09T22:00:00-05:00" is 03:00 UTC on the 10th, so it gives 10 March.
QDate calendarDay(const QString &iso)
{
    if (iso.trimmed().isEmpty())
        return {};
    QDateTime when = QDateTime::fromString(iso.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    if (!when.isValid())
        return dayFromIso(iso);
    // A text without an offset names a day as it stands.
    if (when.timeSpec() == Qt::LocalTime)
        return when.date();
    return when.toUTC().date();
}

namespace {

struct TypeInfo
{
    const char16_t *type;
    const char16_t *menu;
    const char16_t *badge;
    const char16_t *description;
    const char16_t *icon;
};

// Unknown types are absent here and fall back per accessor: the raw type for labels, empty
// description, the "description" icon.
constexpr TypeInfo kTypes[] = {
    {u"song", u"Canto", u"Canto", u"Agregar un canto del repertorio", u"music_note"},
    {u"bible", u"Pasaje biblico", u"Biblia", u"Agregar un pasaje de la Biblia", u"menu_book"},
    {u"blank", u"Pantalla en blanco", u"Pantalla en blanco", u"Slide negro/vacio", u"horizontal_rule"},
    {u"custom", u"Personalizado", u"Personalizado", u"Texto libre para proyectar", u"description"},
};

const TypeInfo *typeInfo(const QString &type)
{
    for (const TypeInfo &info : kTypes)
        if (type == QStringView(info.type))
            return &info;
    return nullptr;
}

// Reads a typed whole number; nothing for empty or unreadable text.
std::optional<int> typedNumber(const QString &text)
{
    // Text is trimmed first; "12abc", empty text and values beyond int range all fail and give
    // nothing.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString itemMenuLabel(const QString &type)
{
    const TypeInfo *info = typeInfo(type);
    return info ? QString::fromUtf16(info->menu) : type;
}

QString itemBadgeLabel(const QString &type)
{
    const TypeInfo *info = typeInfo(type);
    return info ? QString::fromUtf16(info->badge) : type;
}

QString itemDescription(const QString &type)
{
    const TypeInfo *info = typeInfo(type);
    return info ? QString::fromUtf16(info->description) : QString();
}

QString itemIcon(const QString &type)
{
    const TypeInfo *info = typeInfo(type);
    return info ? QString::fromUtf16(info->icon) : QStringLiteral("description");
}

QString itemTitle(const QJsonObject &item)
{
    const QString type = item.value(QStringLiteral("type")).toString();
    // A song item whose song object is missing falls through to the badge "Canto".
    if (type == u"song") {
        const QJsonObject song = item.value(QStringLiteral("song")).toObject();
        if (!song.isEmpty())
            return song.value(QStringLiteral("title")).toString();
    } else if (type == u"bible") {
        const QString bookId = item.value(QStringLiteral("bibleBookId")).toString();
        if (!bookId.isEmpty()) {
            QString name = item.value(QStringLiteral("bibleBookName")).toString();
            if (name.isEmpty())
                name = bookId;
            // A missing chapter reads as 0. With verses 16 and 18 this gives "Name 3:16-18"; with
            // equal verses or an end of 0 only ":16"; with a start of 0 no verse part.
            QString text = name + u' ' + QString::number(item.value(QStringLiteral("bibleChapter")).toInt());
            const int first = item.value(QStringLiteral("bibleVerseStart")).toInt();
            const int last = item.value(QStringLiteral("bibleVerseEnd")).toInt();
            if (first > 0 && last > 0 && last != first)
                text += QStringLiteral(":%1-%2").arg(first).arg(last);
            else if (first > 0)
                text += QStringLiteral(":%1").arg(first);
            return text;
        }
    } else if (type == u"custom") {
        const QString title = item.value(QStringLiteral("customTitle")).toString();
        if (!title.isEmpty())
            return title;
    }
    // Also reached for blank items, and for unknown types it returns the raw type.
    return itemBadgeLabel(type);
}

void Reference::setBook(const QString &id)
{
    // A new book restarts the reference at chapter 1, verse 1 to 1.
    bookId = id;
    chapter = 1;
    verseStart = 1;
    verseEnd = 1;
}

void Reference::setChapter(const QString &text, int chapterCount)
{
    // With 50 chapters "70" becomes 50, "abc" becomes 1, and an unknown count of 0 allows only
    // chapter 1.
    const int most = chapterCount > 0 ? chapterCount : 1;
    chapter = std::clamp(typedNumber(text).value_or(1), 1, most);
}

void Reference::setVerseStart(const QString &text)
{
    verseStart = std::max(1, typedNumber(text).value_or(1));
    // Keeps the end from falling below the start: start "5" with end 3 makes the end 5.
    verseEnd = std::max(verseStart, verseEnd);
}

void Reference::setVerseEnd(const QString &text)
{
    // An unreadable end falls back to the start; a smaller end is raised to it.
    verseEnd = std::max(verseStart, typedNumber(text).value_or(verseStart));
}

std::optional<QStringList> moveEntry(const QStringList &ids, int index, int delta)
{
    // For four ids, index 2 and delta -1 move the id to position 1; an index or target outside the
    // list, or a zero delta, gives nothing.
    const int target = index + delta;
    if (index < 0 || index >= ids.size() || target < 0 || target >= ids.size() || delta == 0)
        return std::nullopt;
    QStringList moved = ids;
    moved.move(index, target);
    return moved;
}

QJsonObject reorderBody(const QStringList &ids)
{
    QJsonArray items;
    // Each id's sortOrder is its position in the list, starting at 0.
    for (int i = 0; i < ids.size(); ++i)
        items.append(QJsonObject {{QStringLiteral("id"), ids.at(i)}, {QStringLiteral("sortOrder"), i}});
    return {{QStringLiteral("items"), items}};
}

QJsonValue textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Whitespace-only text counts as empty and is sent as null; other text is sent trimmed.
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

namespace {
QJsonValue dayOrNull(const QDate &day)
{
    return day.isValid() ? QJsonValue(dayToIso(day)) : QJsonValue(QJsonValue::Null);
}
} // namespace

QJsonObject serviceListBody(
    const QString &title, const QDate &day, const QString &notes, const QString &themeId)
{
    // The title is trimmed but never nulled, and an empty themeId becomes null without trimming.
    return {{QStringLiteral("title"), title.trimmed()}, {QStringLiteral("date"), dayOrNull(day)},
        {QStringLiteral("notes"), textOrNull(notes)},
        {QStringLiteral("themeId"), themeId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(themeId)}};
}

QJsonObject playlistBody(const QString &title, const QDate &day, const QString &description)
{
    return {{QStringLiteral("title"), title.trimmed()}, {QStringLiteral("serviceDate"), dayOrNull(day)},
        {QStringLiteral("description"), textOrNull(description)}};
}

QJsonObject songItemBody(const QString &songId)
{
    return {{QStringLiteral("type"), QStringLiteral("song")}, {QStringLiteral("songId"), songId}};
}

QJsonObject bibleItemBody(const Reference &reference)
{
    return {{QStringLiteral("type"), QStringLiteral("bible")},
        {QStringLiteral("bibleBookId"), reference.bookId},
        {QStringLiteral("bibleChapter"), reference.chapter},
        {QStringLiteral("bibleVerseStart"), reference.verseStart},
        {QStringLiteral("bibleVerseEnd"), reference.verseEnd}};
}

QJsonObject blankItemBody()
{
    return {{QStringLiteral("type"), QStringLiteral("blank")}};
}

QJsonObject customItemBody(const QString &title, const QString &content)
{
    return {{QStringLiteral("type"), QStringLiteral("custom")},
        {QStringLiteral("customTitle"), textOrNull(title)},
        {QStringLiteral("customContent"), textOrNull(content)}};
}

QString songCountText(int count)
{
    // 1 gives "1 canto"; 0 and every other count take the plural, as "0 cantos".
    return QStringLiteral("%1 %2").arg(count).arg(
        count == 1 ? QStringLiteral("canto") : QStringLiteral("cantos"));
}

} // namespace marevo::worship::planning
