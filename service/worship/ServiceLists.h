#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class BibleTexts;
class Database;
class QSqlQuery;
class Themes;

// An organization's service lists and their items (tables service_lists, service_list_items).
class ServiceLists
{
public:
    // A list's own fields; a null text is stored as NULL.
    struct Fields
    {
        QString title;
        // The date text as sent, and its instant (for ordering).
        QString date;
        std::optional<qint64> dateMs;
        QString notes;
        QString themeId;
    };
    // One item; only the members of its type are set.
    struct Item
    {
        QString type;
        QString songId = {};
        QString bibleBookId = {};
        std::optional<qint64> bibleChapter = {};
        std::optional<qint64> bibleVerseStart = {};
        std::optional<qint64> bibleVerseEnd = {};
        QString customTitle = {};
        QString customContent = {};
    };

    // The Bible text service items quote.
    static const QString spanishVersion;

    // "<title> (copia)", the title cut first so that the copy keeps within `maxTitle`.
    static QString copiedTitle(const QString &title, qsizetype maxTitle = 200);

    ServiceLists(Database &db, Themes &themes, BibleTexts &bible);

    // List entries (id, title, date, notes, theme {id, name} or null): the latest date first,
    // lists without a date last, then by title and id.
    QJsonArray list(const QString &organizationId);
    // The list with its theme and items, or none when the organization has no such list.
    std::optional<QJsonObject> record(const QString &organizationId, const QString &listId);
    bool exists(const QString &organizationId, const QString &listId);

    void create(const QString &id, const QString &organizationId, const QString &userId, const Fields &fields,
        qint64 now);
    void update(const QString &listId, const Fields &fields, qint64 now);
    // A copy of the list and its items in order, titled "<title> (copia)"; the copy's id.
    QString duplicate(const QString &listId, const QString &userId, qint64 now);
    void remove(const QString &listId);

    // Appends the item; its id (`id`, or a new random one when empty).
    QString addItem(const QString &listId, const Item &item, qint64 now, const QString &id = {});
    // False when the list has no such item.
    bool removeItem(const QString &listId, const QString &itemId);

    // "16 Porque de tal manera... 17 Porque no envió...": each verse of the passage in the Spanish
    // text after its number; the whole chapter when no first verse is given.
    QString passageText(
        const QString &bookId, int chapter, std::optional<int> first, std::optional<int> last);

private:
    QJsonObject itemJson(const QSqlQuery &row);

    Database &m_db;
    Themes &m_themes;
    BibleTexts &m_bible;
};
