/*
 * Backs the passage picker in three steps, each clearing the steps after it. Choosing a book
 * resets the chapter, the verse count and the range. Choosing a chapter resets the range and
 * starts a service read for its verse count. Verse clicks count only within that verse count, and
 * chosen is emitted once the range is complete. A read that is no longer the latest is dropped
 * through the ticket.
 */
#include "BibleProjectionChoice.h"

#include "ApiClient.h"
#include "BibleReferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

using namespace marevo::bible;

BibleProjectionChoice::BibleProjectionChoice(QObject *parent)
    : QObject(parent)
{
}

QVariantList BibleProjectionChoice::books()
{
    QVariantList list;
    for (const BibleBook &book : BIBLE_BOOKS())
        list.append(QVariantMap {{QStringLiteral("id"), book.id}, {QStringLiteral("name"), book.name},
            {QStringLiteral("abbreviation"), book.abbreviation},
            {QStringLiteral("category"), book.category}});
    return list;
}

QString BibleProjectionChoice::chapterPath(const QString &bookId, int chapter)
{
    // The book id is percent-encoded so an id with a slash or space stays one path segment;
    // ("GEN", 3) gives "/api/bible/books/GEN/chapters/3".
    return QStringLiteral("/api/bible/books/%1/chapters/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(bookId)))
        .arg(chapter);
}

QString BibleProjectionChoice::bookName() const
{
    const BibleBook *book = findBook(m_bookId);
    return book ? book->name : QString();
}

int BibleProjectionChoice::chapterCount() const
{
    const BibleBook *book = findBook(m_bookId);
    return book ? book->chapters : 0;
}

void BibleProjectionChoice::chooseBook(const QString &id)
{
    if (!findBook(id))
        return;
    // Resetting the ticket means a verse-count read still under way for the previous book is
    // ignored when it returns.
    m_latest.reset();
    m_bookId = id;
    m_chapter = 0;
    m_verseCount = 0;
    m_range.clear();
    emit changed();
}

void BibleProjectionChoice::chooseChapter(int chapter)
{
    // chapterCount is 0 until a book is chosen, so every chapter is refused then.
    if (chapter < 1 || chapter > chapterCount())
        return;
    m_chapter = chapter;
    m_verseCount = 0;
    m_range.clear();
    emit changed();
    readVerseCount();
}

QCoro::Task<> BibleProjectionChoice::readVerseCount()
{
    const auto ticket = m_latest.next();
    const QString path = chapterPath(m_bookId, m_chapter);
    QJsonValue answer;
    try {
        answer = co_await ApiClient::instance()->get(path);
    } catch (...) {
        co_return; // the verses stay hidden; another chapter may be chosen
    }
    if (!ticket)
        co_return;
    // The count is the length of the answer's "verses" array; a missing or non-array value gives
    // 0, and clickVerse then refuses every verse.
    m_verseCount = int(answer.toObject().value(u"verses").toArray().size());
    emit changed();
}

void BibleProjectionChoice::clickVerse(int verse)
{
    // Until the verse count arrives it is 0, so clicks do nothing.
    if (verse < 1 || verse > m_verseCount)
        return;
    m_range.click(verse);
    emit changed();
    if (m_range.complete())
        emit chosen(m_bookId, m_chapter, m_range.first, m_range.last);
}
