#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The assistant's answers without a language model: retrieval over the Spanish Bible text
// (rv1909). References named in a question are quoted first; the question's words (folded: lower
// case, no accents, no stop words) rank the other verses through a word index (ai_verse_terms)
// by how many distinct words a verse holds, then how rare those words are (idf), then canonical
// order. In a lesson conversation the lesson's paragraph that best matches the words comes first.
class ScriptureSearch
{
public:
    // The version quoted.
    static const QString versionId;
    static const QString noMatch;
    // Verses ranked by words, at most.
    static constexpr int rankedVerses = 5;

    struct Quote
    {
        QString reference; // "Juan 3:16"
        QString text;
        qint64 verseKey = 0;
    };
    struct Lesson
    {
        QString title;
        QString html;
    };
    struct Answer
    {
        // The answer as stored: bold references, the lesson's paragraph, or noMatch.
        QString content;
        QString lessonParagraph;
        QList<Quote> quotes;
    };

    explicit ScriptureSearch(Database &db);

    // Lower case, accents and other combining marks removed ("ñ" reads "n").
    static QString fold(QStringView text);
    // The folded words of a text that carry meaning (no stop words, at least two letters), each
    // once, in the order they first appear.
    static QStringList terms(QStringView text);
    // The plain-text paragraphs of an HTML text (blocks and line breaks split them; tags dropped,
    // entities decoded, blanks collapsed), the empty ones left out.
    static QStringList paragraphs(const QString &html);

    // Rebuilds the word index from the stored text of the version (none when it is not stored).
    void buildIndex();
    // Builds the index when it is empty while the text is stored (a data folder from before the
    // index, or a version imported after the world was loaded).
    void ensureIndex();

    Answer answer(const QString &question, const std::optional<Lesson> &lesson = std::nullopt);

private:
    // Quotes of the references named in `question`; `rest` gets the question without them.
    QList<Quote> referencesIn(const QString &question, QString *rest);
    QList<Quote> ranked(const QStringList &terms, const QSet<qint64> &exclude);
    std::optional<QString> verseText(const QString &bookId, int chapter, int verse);
    QString bestParagraph(const QStringList &terms, const QString &html) const;

    Database &m_db;
    bool m_indexChecked = false;
};
