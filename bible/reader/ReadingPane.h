/*
 * Declares the reading pane for QML. Its inputs are writable passage and version settings. It
 * exposes read-only state for the active, edited and cross-referenced verse, and chapter,
 * parallel-column, mark and version data, each group under one change signal. Besides QObject it
 * implements QQmlParserStatus, so requests wait until QML has set the initial properties. Typed
 * record models mirror the version, cross-reference and annotation lists.
 */
#pragma once

#include "RecordListModel.h"

#include <QJsonValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

class Query;

// One chapter of one version, optionally beside a second version, with the signed-in user's
// highlights and annotations and the cross-references of a chosen verse. The version choices live
// only as long as the pane: a new pane starts again from the build's starting versions.
class ReadingPane : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString bookId READ bookId WRITE setBookId NOTIFY passageChanged)
    Q_PROPERTY(int chapter READ chapter WRITE setChapter NOTIFY passageChanged)
    Q_PROPERTY(int targetVerse READ targetVerse WRITE setTargetVerse NOTIFY targetVerseChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChoiceChanged)
    Q_PROPERTY(bool parallel READ parallel WRITE setParallel NOTIFY versionChoiceChanged)
    Q_PROPERTY(QString secondVersion READ secondVersion WRITE setSecondVersion NOTIFY versionChoiceChanged)

    Q_PROPERTY(int activeVerse READ activeVerse NOTIFY activeVerseChanged)
    Q_PROPERTY(int editingVerse READ editingVerse NOTIFY editingChanged)
    Q_PROPERTY(QString editingText READ editingText NOTIFY editingChanged)
    Q_PROPERTY(bool savingAnnotation READ savingAnnotation NOTIFY editingChanged)
    Q_PROPERTY(int crossReferenceVerse READ crossReferenceVerse NOTIFY crossReferencesChanged)
    Q_PROPERTY(QVariantList crossReferences READ crossReferences NOTIFY crossReferencesChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY chapterChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY chapterChanged)
    Q_PROPERTY(QString bookName READ bookName NOTIFY chapterChanged)
    Q_PROPERTY(int shownChapter READ shownChapter NOTIFY chapterChanged)
    Q_PROPERTY(int totalChapters READ totalChapters NOTIFY chapterChanged)
    Q_PROPERTY(QVariantList verses READ verses NOTIFY chapterChanged)
    Q_PROPERTY(int previousChapter READ previousChapter NOTIFY chapterChanged)
    Q_PROPERTY(int nextChapter READ nextChapter NOTIFY chapterChanged)
    Q_PROPERTY(bool showSecondColumn READ showSecondColumn NOTIFY secondColumnChanged)
    Q_PROPERTY(QVariantList secondVerses READ secondVerses NOTIFY secondColumnChanged)
    Q_PROPERTY(QVariantMap highlights READ highlights NOTIFY marksChanged)
    Q_PROPERTY(QVariantList annotations READ annotations NOTIFY marksChanged)
    Q_PROPERTY(QVariantList versions READ versions NOTIFY versionListChanged)
    // The lists the views draw, one typed row per record.
    Q_PROPERTY(RecordListModel *versionModel READ versionModel CONSTANT)
    Q_PROPERTY(RecordListModel *crossReferenceModel READ crossReferenceModel CONSTANT)
    Q_PROPERTY(RecordListModel *annotationModel READ annotationModel CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)

public:
    // How long, in ms, a verse reached through targetVerse stays active before the hold timer
    // clears it.
    static constexpr int kTargetHoldMs = 2000;
    // Stale time of the version-list query: thirty minutes in ms.
    static constexpr int kVersionsStaleMs = 1800000;

    explicit ReadingPane(QObject *parent = nullptr);
    ~ReadingPane() override;

    QString bookId() const { return m_bookId; }
    // Changing the book or chapter resets the active, edited and cross-reference verses and arms
    // the target again.
    void setBookId(const QString &bookId);
    int chapter() const { return m_chapter; }
    void setChapter(int chapter);
    int targetVerse() const { return m_targetVerse; }
    // Values below 0 become 0, meaning no target.
    void setTargetVerse(int verse);
    QString version() const { return m_version; }
    // Both version setters ignore empty ids.
    void setVersion(const QString &version);
    bool parallel() const { return m_parallel; }
    void setParallel(bool on);
    QString secondVersion() const { return m_secondVersion; }
    void setSecondVersion(const QString &version);

    int activeVerse() const { return m_activeVerse; }
    int editingVerse() const { return m_editingVerse; }
    // Read from the loaded annotations, so it follows each annotations answer; empty when no verse
    // is being edited.
    QString editingText() const { return annotationOf(m_editingVerse); }
    bool savingAnnotation() const { return m_saving; }
    int crossReferenceVerse() const { return m_crossReferenceVerse; }
    QVariantList crossReferences() const;

    // Only the chapter query counts; the marks and parallel queries do not.
    bool loading() const;
    bool failed() const;
    QString bookName() const;
    int shownChapter() const;
    int totalChapters() const;
    QVariantList verses() const { return m_verses; }
    // 0 means there is none, for both previousChapter and nextChapter.
    int previousChapter() const;
    int nextChapter() const;
    bool showSecondColumn() const;
    // Empty unless showSecondColumn holds.
    QVariantList secondVerses() const;
    // Both are empty while nobody is signed in.
    QVariantMap highlights() const { return m_highlights; }
    QVariantList annotations() const { return m_annotations; }
    // Each model is refilled in full when its source list's signal fires.
    RecordListModel *versionModel() const { return m_versionModel; }
    RecordListModel *crossReferenceModel() const { return m_crossReferenceModel; }
    RecordListModel *annotationModel() const { return m_annotationModel; }
    QVariantList versions() const;
    // Asked of the shared auth context on every read, not cached.
    bool signedIn() const;

    // The list's abbreviation of a version, or its id in capitals until the list is known.
    Q_INVOKABLE QString versionLabel(const QString &versionId) const;
    // An empty string when the verse has no highlight.
    Q_INVOKABLE QString highlightOf(int verse) const;
    // The text of the first annotation for the verse, or empty; a verse below 1 gives empty.
    Q_INVOKABLE QString annotationOf(int verse) const;

    // A click, Enter or Space on a verse: it becomes active, or stops being active if it was;
    // either way its cross-references are the ones shown.
    Q_INVOKABLE void activateVerse(int verse);
    Q_INVOKABLE void clearActiveVerse();
    // Ignored while signed out, for a verse below 1, or for a colour not in highlightColors.
    Q_INVOKABLE void highlight(int verse, const QString &color);
    Q_INVOKABLE void removeHighlight(int verse);
    // Closes an editor open on another verse first, so editingChanged fires twice.
    Q_INVOKABLE void editAnnotation(int verse);
    Q_INVOKABLE void cancelAnnotation();
    // Trims the text first. Empty text, no open editor or a save already running make it do
    // nothing.
    Q_INVOKABLE void saveAnnotation(const QString &text);
    Q_INVOKABLE void deleteAnnotation(int verse);
    Q_INVOKABLE void closeCrossReferences();

    // The colours a highlight may have, in the order the swatches show them.
    static const QStringList &highlightColors();

    // Nothing happens when parsing starts; the work waits for componentComplete.
    void classBegin() override { }
    void componentComplete() override;

signals:
    void passageChanged();
    void targetVerseChanged();
    void versionChoiceChanged();
    void activeVerseChanged();
    void editingChanged();
    void crossReferencesChanged();
    void chapterChanged();
    void secondColumnChanged();
    void marksChanged();
    void versionListChanged();
    void signedInChanged();
    // The chapter on screen has this many verses (at least one).
    void verseCountKnown(int count);
    // The view should bring this verse smoothly to its centre.
    void scrollToVerseRequested(int verse);

private:
    Query *makeQuery();
    void updateQueries();
    void passageMoved();
    void onChapterData();
    void readMarks();
    void goToTargetIfReady();
    void setActiveVerse(int verse);
    QString chapterPath() const;
    QStringList chapterKey(const QString &what) const;
    // Sends one PUT, or one DELETE, and on success invalidates the given cache key. annotationSave
    // ends the editor's saving state.
    QCoro::Task<> change(QByteArray method, QString path, std::optional<QJsonValue> body,
        QStringList invalidate, bool annotationSave);

    QString m_bookId;
    int m_chapter = 0;
    int m_targetVerse = 0;
    QString m_version;
    bool m_parallel = false;
    QString m_secondVersion;
    int m_activeVerse = 0;
    int m_editingVerse = 0;
    int m_crossReferenceVerse = 0;
    // True from saveAnnotation until its request ends.
    bool m_saving = false;
    // Until this is true, updateQueries does nothing.
    bool m_complete = false;
    // Set when a target is armed and cleared when it is acted on, so chapter answers scroll to it
    // only once.
    bool m_targetPending = false;
    // Key of the last chapter whose verse count was reported.
    QStringList m_reportedChapter;
    QTimer m_targetHold;
    QVariantList m_verses;
    QVariantMap m_highlights;
    QVariantList m_annotations;
    RecordListModel *m_versionModel;
    RecordListModel *m_crossReferenceModel;
    RecordListModel *m_annotationModel;

    Query *m_versionsQuery = nullptr;
    Query *m_chapterQuery = nullptr;
    Query *m_parallelQuery = nullptr;
    Query *m_highlightsQuery = nullptr;
    Query *m_annotationsQuery = nullptr;
    Query *m_crossReferencesQuery = nullptr;
};
