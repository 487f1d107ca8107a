#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the Bible workspace is showing: the chosen book, chapter and verse, the verse count of the
// chapter being read and, on narrow windows, whether the grids or the text are in front. Every
// change of passage rewrites the address in place, so going back leaves the Bible screens.
class BibleWorkspace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *router READ router WRITE setRouter NOTIFY routerChanged)
    Q_PROPERTY(QString bookId READ bookId NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap book READ book NOTIFY selectionChanged)
    Q_PROPERTY(int chapter READ chapter NOTIFY selectionChanged)
    Q_PROPERTY(int verse READ verse NOTIFY selectionChanged)
    Q_PROPERTY(bool hasPassage READ hasPassage NOTIFY selectionChanged)
    Q_PROPERTY(int verseCount READ verseCount NOTIFY verseCountChanged)
    Q_PROPERTY(bool showVerseGrid READ showVerseGrid NOTIFY verseCountChanged)
    Q_PROPERTY(QString viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchOpenChanged)
    // Grows each time a route opens the workspace afresh: the reading pane starts over.
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)

public:
    explicit BibleWorkspace(QObject *parent = nullptr);

    QObject *router() const { return m_router; }
    void setRouter(QObject *router);
    QString bookId() const { return m_bookId; }
    QVariantMap book() const;
    int chapter() const { return m_chapter; }
    int verse() const { return m_verse; }
    bool hasPassage() const { return !m_bookId.isEmpty() && m_chapter > 0; }
    int verseCount() const { return m_verseCount; }
    bool showVerseGrid() const { return hasPassage() && m_verseCount > 0; }
    QString viewMode() const { return m_viewMode; }
    void setViewMode(const QString &mode);
    bool searchOpen() const { return m_searchOpen; }
    int generation() const { return m_generation; }

    // The address of a passage: "/bible/juan/3", "/bible/juan/3?verse=16", or "/bible".
    static QString address(const QString &bookId, int chapter, int verse);

    // The passage a route opens with (0 for a missing number); the address is left as it is.
    Q_INVOKABLE void start(const QString &bookId, int chapter, int verse);
    // Follows the router to a Bible reading address ("/bible" with book, ch and v, or
    // "/bible/$bookId/$chapter" with verse) unless it is the address the workspace has just
    // written itself. Other addresses are left alone.
    Q_INVOKABLE void openRoute(const QString &path, const QVariantMap &params, const QVariantMap &search);
    Q_INVOKABLE void pickBook(const QString &bookId);
    Q_INVOKABLE void pickChapter(int chapter);
    Q_INVOKABLE void pickVerse(int verse);
    // Previous or next chapter from the reading pane: the view mode stays.
    Q_INVOKABLE void goToChapter(int chapter);
    // From the quick search: verse 0 for none.
    Q_INVOKABLE void navigateTo(const QString &bookId, int chapter, int verse);
    Q_INVOKABLE void setVerseCount(int count);
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void closeSearch();

signals:
    void routerChanged();
    void selectionChanged();
    // Apart from the passage, so a count arriving while the passage is being set changes nothing else.
    void verseCountChanged();
    void viewModeChanged();
    void searchOpenChanged();
    void generationChanged();

private:
    void select(const QString &bookId, int chapter, int verse, int verseCount);
    void writeAddress();

    QPointer<QObject> m_router;
    QString m_written; // the address last written, until the router brings it back
    QString m_bookId;
    int m_chapter = 0;
    int m_verse = 0;
    int m_verseCount = 0;
    QString m_viewMode = QStringLiteral("navigation");
    bool m_searchOpen = false;
    int m_generation = 0;
};
