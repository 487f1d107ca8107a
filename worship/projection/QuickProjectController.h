#pragma once

#include "Async.h"
#include "ProjectionScreen.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class SongSearch;

// The quick-project screen: finds a song or a passage and projects it at once. Songs load on a
// click (their first slide goes out, even over a black screen); a double click or Enter on the
// highlighted result also brings the outputs up to date 100 ms after the slides were set. Failed
// reads are ignored: the screen keeps what it shows.
class QuickProjectController : public ProjectionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SongSearch *search READ search CONSTANT)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex WRITE setHighlightedIndex NOTIFY highlightChanged)
    Q_PROPERTY(QString loadedSongId READ loadedSongId NOTIFY loadedChanged)
    Q_PROPERTY(QString headerLabel READ headerLabel NOTIFY loadedChanged)
    Q_PROPERTY(bool passageLoading READ passageLoading NOTIFY loadedChanged)
    // "Todas", then the song categories: [{value, label}].
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions CONSTANT)

public:
    explicit QuickProjectController(QObject *parent = nullptr);

    SongSearch *search() const { return m_search; }
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    int highlightedIndex() const { return m_highlighted; }
    void setHighlightedIndex(int index);
    QString loadedSongId() const { return m_loadedSongId; }
    QString headerLabel() const { return m_headerLabel; }
    bool passageLoading() const { return m_passageLoading; }
    static QVariantList categoryOptions();

    // A click on a result.
    Q_INVOKABLE void showSong(const QString &songId);
    // A double click, or Enter on the highlighted result.
    Q_INVOKABLE void projectSong(const QString &songId);
    Q_INVOKABLE void projectPassage(const QString &bookId, int chapter, int firstVerse, int lastVerse);
    // The song dialog saved this song.
    Q_INVOKABLE void songSaved(const QString &songId);
    // The delete dialog removed this song.
    Q_INVOKABLE void songDeleted(const QString &songId);

    bool resultKey(marevo::worship::ResultKey key) override;
    // The wait before the outputs are brought up to date; tests shorten it.
    void setResyncDelay(int milliseconds) { m_resync.setInterval(milliseconds); }

signals:
    void tabChanged();
    void highlightChanged();
    void loadedChanged();

protected:
    void reload() override;

private:
    QCoro::Task<> loadThemes();
    QCoro::Task<> loadSong(QString songId, bool resyncAfter);
    QCoro::Task<> loadPassage(QString bookId, int chapter, int firstVerse, int lastVerse);
    void setLoaded(const QString &songId, const QString &label);
    QString resultId(int row) const;

    SongSearch *m_search;
    QString m_tab = QStringLiteral("songs");
    int m_highlighted = -1;
    QString m_loadedSongId;
    QString m_headerLabel;
    bool m_passageLoading = false;
    QTimer m_resync;
    marevo::LatestAnswer m_themesAnswer;
    marevo::LatestAnswer m_contentAnswer;
};
