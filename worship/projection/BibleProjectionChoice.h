#pragma once

#include "Async.h"
#include "VerseRange.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The Bible passage picker's backend: a book of the catalogue, one of its chapters (whose verse
// count is read from the service), then a verse range by clicks. A whole range is handed over at
// once; there is no confirm button.
class BibleProjectionChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{id, name, abbreviation, category}] in canonical order.
    Q_PROPERTY(QVariantList books READ books CONSTANT)
    Q_PROPERTY(QString bookId READ bookId NOTIFY changed)
    Q_PROPERTY(QString bookName READ bookName NOTIFY changed)
    Q_PROPERTY(int chapterCount READ chapterCount NOTIFY changed)
    Q_PROPERTY(int chapter READ chapter NOTIFY changed)
    Q_PROPERTY(int verseCount READ verseCount NOTIFY changed)
    Q_PROPERTY(int firstVerse READ firstVerse NOTIFY changed)
    Q_PROPERTY(int lastVerse READ lastVerse NOTIFY changed)
    Q_PROPERTY(QString rangeCaption READ rangeCaption NOTIFY changed)

public:
    explicit BibleProjectionChoice(QObject *parent = nullptr);

    static QVariantList books();
    // The service's chapter of a catalogue book (its verses and the book's name).
    static QString chapterPath(const QString &bookId, int chapter);
    QString bookId() const { return m_bookId; }
    QString bookName() const;
    int chapterCount() const;
    int chapter() const { return m_chapter; }
    int verseCount() const { return m_verseCount; }
    int firstVerse() const { return m_range.first; }
    int lastVerse() const { return m_range.last; }
    QString rangeCaption() const { return m_range.caption(); }

    Q_INVOKABLE void chooseBook(const QString &id);
    Q_INVOKABLE void chooseChapter(int chapter);
    Q_INVOKABLE void clickVerse(int verse);
    Q_INVOKABLE bool marks(int verse) const { return m_range.marks(verse); }

signals:
    void changed();
    // Book, chapter and a whole verse range: the screen projects them.
    void chosen(const QString &bookId, int chapter, int firstVerse, int lastVerse);

private:
    QCoro::Task<> readVerseCount();

    QString m_bookId;
    int m_chapter = 0;
    int m_verseCount = 0;
    marevo::worship::VerseRange m_range;
    marevo::LatestAnswer m_latest;
};
