#pragma once

#include "PlanningRules.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The Bible reference picker's backend: the service's book list and the value being chosen. It
// keeps its value between uses while its owner lives.
class BibleReferenceChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList books READ books NOTIFY booksChanged)
    Q_PROPERTY(QString bookId READ bookId NOTIFY valueChanged)
    Q_PROPERTY(int chapter READ chapter NOTIFY valueChanged)
    Q_PROPERTY(int verseStart READ verseStart NOTIFY valueChanged)
    Q_PROPERTY(int verseEnd READ verseEnd NOTIFY valueChanged)
    Q_PROPERTY(int chapterCount READ chapterCount NOTIFY valueChanged)

public:
    explicit BibleReferenceChoice(QObject *parent = nullptr);

    QVariantList books() const { return m_books; }
    QString bookId() const { return m_value.bookId; }
    int chapter() const { return m_value.chapter; }
    int verseStart() const { return m_value.verseStart; }
    int verseEnd() const { return m_value.verseEnd; }
    // The chosen book's chapters; 0 until the books are known.
    int chapterCount() const;
    const marevo::worship::planning::Reference &value() const { return m_value; }

    // Reads the book list once (again after a failure).
    Q_INVOKABLE void loadBooks();
    Q_INVOKABLE void setBook(const QString &id);
    Q_INVOKABLE void setChapter(const QString &text);
    Q_INVOKABLE void setVerseStart(const QString &text);
    Q_INVOKABLE void setVerseEnd(const QString &text);

signals:
    void booksChanged();
    void valueChanged();

private:
    QCoro::Task<> fetchBooks();
    void update(const marevo::worship::planning::Reference &value);

    QVariantList m_books;
    bool m_fetching = false;
    marevo::worship::planning::Reference m_value;
};
