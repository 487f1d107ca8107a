/*
 * Reads and writes an organization's service lists and their ordered items, and turns the rows
 * into the JSON that list and record return. record fills each item with current data: the song's
 * record through Songs, the list's theme through Themes, and for Bible items the book name and the
 * quoted verses through passageText and BibleTexts. Item positions work as ranks: addItem appends
 * after the highest one, and duplicate renumbers the copy's items from 0 with no gaps. duplicate,
 * remove and addItem each run their statements inside one Database::transaction, so their rows
 * commit together.
 */
#include "ServiceLists.h"

#include "Songs.h"
#include "Themes.h"
#include "bible/BibleBookIds.h"
#include "bible/BibleTexts.h"
#include "db/Database.h"

#include <QStringList>
#include <QUuid>

// The version key passed to BibleTexts::chapter for every quoted passage.
const QString ServiceLists::spanishVersion = QStringLiteral("rv1909");

namespace {

// A null QString becomes a null QVariant that still carries the string type, so the bound
// parameter is SQL NULL. An empty but non-null string is stored as ''.
QVariant nullable(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// An absent number binds as a null of type LongLong. A present one binds as its value.
QVariant nullable(const std::optional<qint64> &number)
{
    return number ? QVariant(*number) : QVariant(QMetaType(QMetaType::LongLong));
}

// SQL NULL maps to JSON null, and any other value to its text.
QJsonValue jsonText(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// The same mapping as jsonText, for integer columns.
QJsonValue jsonNumber(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toLongLong());
}

// Random UUID text without braces. It is used for copied lists, copied items and appended items
// that were given no id.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The column order matters: itemJson reads these columns by index, from 0 (id) to 8
// (custom_content).
const QString itemColumns = QStringLiteral(
    "id, type, song_id, bible_book_id, bible_chapter, bible_verse_start, bible_verse_end, custom_title,"
    " custom_content");

} // namespace

// The title is cut before the suffix is added, so the result fits within maxTitle. For example, a
// 200-character title with maxTitle 200 keeps 192 characters plus the 8-character suffix, 200 in
// all. A short title such as "Domingo" becomes "Domingo (copia)".
QString ServiceLists::copiedTitle(const QString &title, qsizetype maxTitle)
{
    const QString suffix = QStringLiteral(" (copia)");
    return title.left(maxTitle - suffix.size()) + suffix;
}

ServiceLists::ServiceLists(Database &db, Themes &themes, BibleTexts &bible)
    : m_db(db)
    , m_themes(themes)
    , m_bible(bible)
{
}

QJsonArray ServiceLists::list(const QString &organizationId)
{
    // Dated lists come first, newest first, because "service_date_ms IS NULL" sorts false before
    // true; undated lists follow. Ties fall to a title comparison that ignores case, written by
    // the database dialect, and then to id, so the order is always the same.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT l.id, l.title, l.service_date, l.notes, t.id, t.name"
                                   " FROM service_lists l LEFT JOIN worship_themes t ON t.id = l.theme_id"
                                   " WHERE l.organization_id = ?"
                                   " ORDER BY l.service_date_ms IS NULL, l.service_date_ms DESC, ")
                + m_db.dialect().caseInsensitive(QStringLiteral("l.title")) + QStringLiteral(", l.id"),
            {organizationId});
    QJsonArray lists;
    while (q.next()) {
        // The LEFT JOIN leaves the theme columns null when the list has no theme or the theme row
        // is missing. In that case "theme" is JSON null rather than an object.
        const QJsonValue theme = q.value(4).isNull()
            ? QJsonValue(QJsonValue::Null)
            : QJsonValue(QJsonObject {{QStringLiteral("id"), q.value(4).toString()},
                {QStringLiteral("name"), q.value(5).toString()}});
        lists.append(QJsonObject {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("title"), q.value(1).toString()}, {QStringLiteral("date"), jsonText(q.value(2))},
            {QStringLiteral("notes"), jsonText(q.value(3))}, {QStringLiteral("theme"), theme}});
    }
    return lists;
}

bool ServiceLists::exists(const QString &organizationId, const QString &listId)
{
    // True when the select yields a row for this id within this organization. A list that belongs
    // to another organization counts as absent.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM service_lists WHERE id = ? AND organization_id = ?"),
            {listId, organizationId})
        .isValid();
}

std::optional<QJsonObject> ServiceLists::record(const QString &organizationId, const QString &listId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT title, service_date, notes, theme_id FROM service_lists"
                                           " WHERE id = ? AND organization_id = ?"),
        {listId, organizationId});
    // The organization is part of the WHERE clause, so a list of another organization yields none
    // and its items are never read.
    if (!q.next())
        return std::nullopt;
    const QString themeId = q.value(3).isNull() ? QString() : q.value(3).toString();
    // The theme is looked up within the same organization. When it is not found, the result's
    // themeId is also null instead of the stored id.
    const auto theme = themeId.isNull() ? std::nullopt : m_themes.find(organizationId, themeId);

    Songs songs(m_db);
    QJsonArray items;
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT ") + itemColumns
            + QStringLiteral(" FROM service_list_items WHERE service_list_id = ? ORDER BY position, id"),
        {listId});
    while (rows.next()) {
        QJsonObject item = itemJson(rows);
        // Column 2 is song_id. Items without a song keep the null "song" that itemJson set.
        if (!rows.value(2).isNull()) {
            // The song as it stands now; the item keeps only the song's id.
            if (const auto song = songs.record(organizationId, rows.value(2).toString())) {
                // Only these five keys are copied from the song record. If the song no longer
                // exists in the organization, the item keeps its null "song".
                QJsonObject summary;
                for (const QString &key : {QStringLiteral("id"), QStringLiteral("title"),
                         QStringLiteral("author"), QStringLiteral("lyrics"), QStringLiteral("sections")})
                    summary.insert(key, song->value(key));
                item.insert(QStringLiteral("song"), summary);
            }
        }
        items.append(item);
    }
    return QJsonObject {{QStringLiteral("id"), listId}, {QStringLiteral("title"), q.value(0).toString()},
        {QStringLiteral("date"), jsonText(q.value(1))}, {QStringLiteral("notes"), jsonText(q.value(2))},
        {QStringLiteral("themeId"), theme ? QJsonValue(themeId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("theme"), theme ? QJsonValue(*theme) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("items"), items}};
}

QJsonObject ServiceLists::itemJson(const QSqlQuery &row)
{
    const QString type = row.value(1).toString();
    QJsonValue bookName = QJsonValue::Null;
    QJsonValue text = QJsonValue::Null;
    // Only bible items that have a book id get a book name and text; every other item keeps null
    // for both. An unknown book id leaves the name null but still asks passageText for the verses.
    if (type == u"bible" && !row.value(3).isNull()) {
        const QString bookId = row.value(3).toString();
        if (const marevo::bible::BibleBook *book = BibleBookIds::resolve(bookId))
            bookName = book->name;
        // Turns a null verse column into no value, so passageText can tell "whole chapter" apart
        // from a given verse number.
        const auto verse = [&row](int column) {
            return row.value(column).isNull() ? std::nullopt : std::optional<int>(row.value(column).toInt());
        };
        // A null chapter column reads as 0 here.
        text = passageText(bookId, row.value(4).toInt(), verse(5), verse(6));
    }
    return {{QStringLiteral("id"), row.value(0).toString()}, {QStringLiteral("type"), type},
        {QStringLiteral("song"), QJsonValue::Null}, {QStringLiteral("bibleBookId"), jsonText(row.value(3))},
        {QStringLiteral("bibleBookName"), bookName},
        {QStringLiteral("bibleChapter"), jsonNumber(row.value(4))},
        {QStringLiteral("bibleVerseStart"), jsonNumber(row.value(5))},
        {QStringLiteral("bibleVerseEnd"), jsonNumber(row.value(6))}, {QStringLiteral("bibleText"), text},
        {QStringLiteral("customTitle"), jsonText(row.value(7))},
        {QStringLiteral("customContent"), jsonText(row.value(8))}};
}

QString ServiceLists::passageText(
    const QString &bookId, int chapter, std::optional<int> first, std::optional<int> last)
{
    QStringList parts;
    for (const BibleTexts::Verse &verse : m_bible.chapter(spanishVersion, bookId, chapter)) {
        // A verse is skipped only when a first verse is given and the verse number falls outside
        // first..last. Without a last verse, the range is the first verse alone. For example,
        // first 16 and last 18 keep verses 16, 17 and 18; first 16 alone keeps only 16; no first
        // verse keeps the whole chapter.
        if (first && (verse.number < *first || verse.number > last.value_or(*first)))
            continue;
        parts.append(QString::number(verse.number) + u' ' + verse.text);
    }
    // Each kept verse appears as its number and text, joined with single spaces. A chapter with no
    // verses gives an empty string.
    return parts.join(u' ');
}

void ServiceLists::create(
    const QString &id, const QString &organizationId, const QString &userId, const Fields &fields, qint64 now)
{
    // The title is bound as it is, while the other texts go through nullable. created_at and
    // updated_at both start at now.
    m_db.exec(QStringLiteral("INSERT INTO service_lists (id, organization_id, title, service_date,"
                             " service_date_ms, notes, theme_id, created_by, created_at, updated_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, organizationId, fields.title, nullable(fields.date), nullable(fields.dateMs),
            nullable(fields.notes), nullable(fields.themeId), nullable(userId), now, now});
}

void ServiceLists::update(const QString &listId, const Fields &fields, qint64 now)
{
    // Every field is rewritten, so a null text in fields clears the stored value. created_by and
    // created_at are left untouched.
    m_db.exec(QStringLiteral("UPDATE service_lists SET title = ?, service_date = ?, service_date_ms = ?,"
                             " notes = ?, theme_id = ?, updated_at = ? WHERE id = ?"),
        {fields.title, nullable(fields.date), nullable(fields.dateMs), nullable(fields.notes),
            nullable(fields.themeId), now, listId});
}

QString ServiceLists::duplicate(const QString &listId, const QString &userId, qint64 now)
{
    const QString copy = newId();
    m_db.transaction([&] {
        // INSERT ... SELECT copies the organization, date, date instant, notes and theme from the
        // source row. Only the id, title, creator and timestamps are new.
        m_db.exec(
            QStringLiteral("INSERT INTO service_lists (id, organization_id, title, service_date,"
                           " service_date_ms, notes, theme_id, created_by, created_at, updated_at)"
                           " SELECT ?, organization_id, ?, service_date, service_date_ms, notes, theme_id,"
                           " ?, ?, ? FROM service_lists WHERE id = ?"),
            {copy,
                copiedTitle(
                    m_db.scalar(QStringLiteral("SELECT title FROM service_lists WHERE id = ?"), {listId})
                        .toString()),
                nullable(userId), now, now, listId});
        // The item ids are read in display order first. The loop then copies each item with a
        // fresh id and uses its index as the position, which closes any gaps: positions 0, 3 and 7
        // become 0, 1 and 2.
        QSqlQuery items = m_db.exec(
            QStringLiteral(
                "SELECT id FROM service_list_items WHERE service_list_id = ? ORDER BY position, id"),
            {listId});
        QStringList ids;
        while (items.next())
            ids.append(items.value(0).toString());
        for (qsizetype i = 0; i < ids.size(); ++i) {
            m_db.exec(
                QStringLiteral("INSERT INTO service_list_items (id, service_list_id, position, type,"
                               " song_id, bible_book_id, bible_chapter, bible_verse_start, bible_verse_end,"
                               " custom_title, custom_content, created_at)"
                               " SELECT ?, ?, ?, type, song_id, bible_book_id, bible_chapter,"
                               " bible_verse_start, bible_verse_end, custom_title, custom_content, ?"
                               " FROM service_list_items WHERE id = ?"),
                {newId(), copy, qint64(i), now, ids.at(i)});
        }
    });
    return copy;
}

void ServiceLists::remove(const QString &listId)
{
    // The items are deleted before the list, and both deletes commit together.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("DELETE FROM service_list_items WHERE service_list_id = ?"), {listId});
        m_db.exec(QStringLiteral("DELETE FROM service_lists WHERE id = ?"), {listId});
    });
}

QString ServiceLists::addItem(const QString &listId, const Item &item, qint64 now, const QString &itemId)
{
    // A given id is used as it is. An empty one gets a new random id.
    const QString id = itemId.isEmpty() ? newId() : itemId;
    m_db.transaction([&] {
        // The new position is one past the highest position in the list; for example, positions 0,
        // 1 and 4 give 5. An empty list gives 0, because MAX returns NULL there and COALESCE
        // replaces it. The position is read and the row inserted within the same transaction.
        const qint64 position
            = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM service_list_items"
                                         " WHERE service_list_id = ?"),
                      {listId})
                  .toLongLong();
        // Fields that the item's type does not use are null strings or empty optionals, and they
        // bind as NULL.
        m_db.exec(
            QStringLiteral("INSERT INTO service_list_items (id, service_list_id, position, type, song_id,"
                           " bible_book_id, bible_chapter, bible_verse_start, bible_verse_end,"
                           " custom_title, custom_content, created_at)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, listId, position, item.type, nullable(item.songId), nullable(item.bibleBookId),
                nullable(item.bibleChapter), nullable(item.bibleVerseStart), nullable(item.bibleVerseEnd),
                nullable(item.customTitle), nullable(item.customContent), now});
    });
    return id;
}

bool ServiceLists::removeItem(const QString &listId, const QString &itemId)
{
    // Matching on the list id as well means that an item id from another list deletes nothing and
    // yields false.
    QSqlQuery q
        = m_db.exec(QStringLiteral("DELETE FROM service_list_items WHERE id = ? AND service_list_id = ?"),
            {itemId, listId});
    return q.numRowsAffected() > 0;
}
