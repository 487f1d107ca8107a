#pragma once

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Service lists and playlists without a screen: days as sent and shown, item titles, the Bible
// reference picker's value, entry moves and the bodies the screens send.
namespace marevo::worship::planning {

// A chosen day as the service stores it: that day at 00:00 UTC ("2025-03-09T00:00:00.000Z"); an
// invalid date is null.
QString dayToIso(const QDate &day);
// The day a stored text names: the part before "T" (what the editor shows back). Invalid when the
// text is empty or unreadable.
QDate dayFromIso(const QString &iso);
// The calendar day of a stored instant, in UTC: a day sent as its midnight in UTC stays that day
// wherever the screen is.
QDate calendarDay(const QString &iso);

// Item types: the menu label, the badge label, the add menu's description and the icon name. An
// unknown type keeps its raw text as label and uses the document icon.
QString itemMenuLabel(const QString &type);
QString itemBadgeLabel(const QString &type);
QString itemDescription(const QString &type);
QString itemIcon(const QString &type);
inline const QStringList itemTypes
    = {QStringLiteral("song"), QStringLiteral("bible"), QStringLiteral("blank"), QStringLiteral("custom")};

// A card's first line: the song's title, "Juan 3:16-18", a custom title, else the type's label.
QString itemTitle(const QJsonObject &item);

// The Bible reference picker's value: book id, chapter and verses. Changing the book resets the
// rest to 1; typed numbers that are empty or unreadable fall back as the screen describes.
struct Reference
{
    QString bookId = QStringLiteral("genesis");
    int chapter = 1;
    int verseStart = 1;
    int verseEnd = 1;

    void setBook(const QString &id);
    // 1 up to the book's chapter count (1 while the books are unknown, count <= 0).
    void setChapter(const QString &text, int chapterCount);
    // At least 1; the last verse becomes the larger of the new first and the old last.
    void setVerseStart(const QString &text);
    // From the first verse up; empty or unreadable is the first verse.
    void setVerseEnd(const QString &text);
    bool operator==(const Reference &) const = default;
};

// The order after moving the entry at `index` by `delta` (-1 up, +1 down); nothing when the entry
// would leave the list.
std::optional<QStringList> moveEntry(const QStringList &ids, int index, int delta);
// {items: [{id, sortOrder}]} for the whole order.
QJsonObject reorderBody(const QStringList &ids);

// Trimmed text, or null when nothing is left.
QJsonValue textOrNull(const QString &text);

QJsonObject serviceListBody(
    const QString &title, const QDate &day, const QString &notes, const QString &themeId);
QJsonObject playlistBody(const QString &title, const QDate &day, const QString &description);
QJsonObject songItemBody(const QString &songId);
QJsonObject bibleItemBody(const Reference &reference);
QJsonObject blankItemBody();
QJsonObject customItemBody(const QString &title, const QString &content);

// "1 canto", "3 cantos".
QString songCountText(int count);

} // namespace marevo::worship::planning
