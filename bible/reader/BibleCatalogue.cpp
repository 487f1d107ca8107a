/*
 * Gives QML the reference library's book list, categories, book lookup and reference format as
 * plain maps and lists. It also builds the search screen's address. Every book passes through
 * bookMap, so all of these produce the same keys.
 */
#include "BibleCatalogue.h"

#include "HostSettings.h"

#include <QUrl>

using namespace marevo::bible;

QVariantMap BibleCatalogue::bookMap(const BibleBook &book)
{
    return {{QStringLiteral("id"), book.id}, {QStringLiteral("name"), book.name},
        {QStringLiteral("abbreviation"), book.abbreviation}, {QStringLiteral("category"), book.category},
        {QStringLiteral("testament"), book.testament}, {QStringLiteral("chapters"), book.chapters}};
}

QVariantList BibleCatalogue::books()
{
    // Built on the first call and then returned from the static, so later calls skip converting
    // the books again.
    static const QVariantList list = [] {
        QVariantList out;
        for (const BibleBook &book : BIBLE_BOOKS())
            out.append(bookMap(book));
        return out;
    }();
    return list;
}

QVariantList BibleCatalogue::categories()
{
    static const QVariantList list = [] {
        QVariantList out;
        for (const BookCategory &category : BOOK_CATEGORIES())
            out.append(QVariantMap {
                {QStringLiteral("key"), category.key}, {QStringLiteral("label"), category.label}});
        return out;
    }();
    return list;
}

QVariantMap BibleCatalogue::find(const QString &id)
{
    const BibleBook *book = findBook(id);
    // An unknown id gives an empty map, so QML sees an object with no keys.
    return book ? bookMap(*book) : QVariantMap();
}

QString BibleCatalogue::reference(const QString &bookName, int chapter, int verse)
{
    // Passed without an end verse, so a verse of 0 or less gives the chapter alone.
    return formatReference(bookName, chapter, verse);
}

QString BibleCatalogue::badge()
{
    return marevo::HostSettings::current().bibleBadge;
}

QString BibleCatalogue::searchAddress(const QString &text)
{
    const QString query = text.trimmed();
    if (query.isEmpty())
        return {};
    // Percent-encoding keeps blanks, & and ? in the query from breaking the address: "juan 3"
    // becomes q=juan%203.
    return QStringLiteral("/bible/search?q=") + QString::fromLatin1(QUrl::toPercentEncoding(query));
}
