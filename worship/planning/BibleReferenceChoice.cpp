/*
 * Backs the Bible reference picker with a book list fetched once from the service and a Reference
 * being edited. Books are stored as QVariantMaps with id, name and chapters for QML. Each setter
 * copies the current value, applies the matching Reference rule and stores it through update,
 * which always emits valueChanged. Chapter clamping relies on chapterCount, so it only takes
 * effect after the books have arrived.
 */
#include "BibleReferenceChoice.h"

#include "ApiClient.h"
#include "Async.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

BibleReferenceChoice::BibleReferenceChoice(QObject *parent)
    : QObject(parent)
{
}

int BibleReferenceChoice::chapterCount() const
{
    // Linear search by bookId; returns 0 when the list is empty or no book matches, and setChapter
    // then clamps the chapter to 1.
    for (const QVariant &book : m_books) {
        const QVariantMap map = book.toMap();
        if (map.value(QStringLiteral("id")).toString() == m_value.bookId)
            return map.value(QStringLiteral("chapters")).toInt();
    }
    return 0;
}

void BibleReferenceChoice::loadBooks()
{
    // A failed fetch leaves the list empty, so a later call fetches again, while m_fetching stops
    // a second request during one in flight.
    if (m_books.isEmpty() && !m_fetching)
        fetchBooks();
}

QCoro::Task<> BibleReferenceChoice::fetchBooks()
{
    // Checked after the await so that a picker destroyed during the request is not touched.
    const auto alive = marevo::stillAlive(this);
    m_fetching = true;
    QJsonArray books;
    // Any failure is swallowed and leaves `books` empty.
    try {
        books = (co_await ApiClient::instance()->get(QStringLiteral("/api/bible/books")))
                    .toObject()
                    .value(u"books")
                    .toArray();
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_fetching = false;
    // The list is replaced, not appended to.
    m_books.clear();
    for (const QJsonValue &book : books) {
        const QJsonObject b = book.toObject();
        m_books.append(QVariantMap {{QStringLiteral("id"), b.value(u"id").toString()},
            {QStringLiteral("name"), b.value(u"name").toString()},
            {QStringLiteral("chapters"), b.value(u"chapters").toInt()}});
    }
    emit booksChanged();
    // chapterCount notifies through valueChanged and depends on the books, so it must be announced
    // again once they arrive.
    emit valueChanged();
}

void BibleReferenceChoice::update(const marevo::worship::planning::Reference &value)
{
    // Always announced: a field showing a clamped value must show it again even when it is unchanged.
    m_value = value;
    emit valueChanged();
}

void BibleReferenceChoice::setBook(const QString &id)
{
    auto value = m_value;
    value.setBook(id);
    update(value);
}

void BibleReferenceChoice::setChapter(const QString &text)
{
    auto value = m_value;
    // Before the books load the count is 0, so any typed chapter becomes 1.
    value.setChapter(text, chapterCount());
    update(value);
}

void BibleReferenceChoice::setVerseStart(const QString &text)
{
    auto value = m_value;
    value.setVerseStart(text);
    update(value);
}

void BibleReferenceChoice::setVerseEnd(const QString &text)
{
    auto value = m_value;
    value.setVerseEnd(text);
    update(value);
}
