/*
 * Answers a question from the Spanish Bible text alone, with no language model. findReferences and
 * referencesIn quote the passages the question names. terms folds the remaining words, and ranked
 * scores other verses through the ai_verse_terms word index that buildIndex fills and ensureIndex
 * creates on first need. bestParagraph picks a lesson paragraph with the same terms, and answer
 * joins the results into the stored text. Verse keys pack book index, chapter and verse into one
 * number, so sorting by key gives canonical order.
 */
#include "ScriptureSearch.h"

#include "bible/BibleReferences.h"
#include "db/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

const QString ScriptureSearch::versionId = QStringLiteral("rv1909");
const QString ScriptureSearch::noMatch
    = QStringLiteral("No encontré pasajes de la Biblia que respondan a tu pregunta. Prueba con otras "
                     "palabras o cita un pasaje, por ejemplo Juan 3:16.");

namespace {

// Folded Spanish function words, and the words of asking itself ("¿qué dice la Biblia sobre...?"),
// which would otherwise rank the verses that happen to hold them.
const QSet<QString> &stopWords()
{
    static const QSet<QString> words = [] {
        const char *list[] = {"a", "al", "algo", "alguien", "algun", "alguna", "algunas", "alguno", "algunos",
            "ante", "antes", "aqui", "asi", "aun", "cada", "como", "con", "contra", "cual", "cuales",
            "cuando", "cuanto", "de", "del", "desde", "donde", "durante", "e", "el", "ella", "ellas", "ello",
            "ellos", "en", "entre", "era", "eran", "eres", "es", "esa", "esas", "ese", "eso", "esos", "esta",
            "estaba", "estan", "estar", "estas", "este", "esto", "estos", "estoy", "fue", "fueron", "ha",
            "habia", "han", "has", "hasta", "hay", "he", "la", "las", "le", "les", "lo", "los", "mas", "me",
            "mi", "mia", "mio", "mis", "mucho", "muchos", "muy", "nada", "ni", "no", "nos", "nosotros", "o",
            "os", "otra", "otras", "otro", "otros", "para", "pero", "poco", "por", "porque", "pues", "que",
            "quien", "quienes", "se", "sea", "sean", "segun", "ser", "si", "sido", "siempre", "sin", "sino",
            "sobre", "solo", "son", "soy", "su", "sus", "tal", "tambien", "tan", "tanto", "te", "tengo", "ti",
            "tiene", "tienen", "todo", "todos", "tu", "tus", "u", "un", "una", "unas", "uno", "unos",
            "vosotros", "y", "ya", "yo",
            // asking
            "biblia", "biblico", "biblica", "dice", "dicen", "decir", "dime", "explica", "explicame",
            "explicar", "habla", "hablan", "hablar", "ensena", "ensenan", "significa", "significado",
            "versiculo", "versiculos", "pasaje", "pasajes", "cita", "citas", "puedes", "podrias", "puedo",
            "quiero", "saber", "hola", "gracias", "favor", "ayuda", "ayudame", "pregunta"};
        QSet<QString> set;
        for (const char *word : list)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

const QHash<QString, int> &bookIndexes()
{
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> map;
        const auto &books = marevo::bible::BIBLE_BOOKS();
        for (int i = 0; i < books.size(); ++i)
            map.insert(books.at(i).id, i);
        return map;
    }();
    return indexes;
}

// Chapter and verse must stay below 1000. For example, book index 42, chapter 3, verse 16 gives
// 42003016, and ranked splits the key back into its parts with the same factors.
qint64 verseKeyOf(int bookIndex, int chapter, int verse)
{
    return qint64(bookIndex) * 1000000 + qint64(chapter) * 1000 + verse;
}

// The references of a question, in text order. The scanner drops a candidate led by another word
// ("dice Juan 3:16" is not a book), so it is asked again from each word's start.
QList<marevo::bible::ReferenceMatch> findReferences(const QString &text)
{
    constexpr qsizetype window = 64;
    QList<marevo::bible::ReferenceMatch> found;
    qsizetype covered = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Scanning starts only at the first character of a word and never inside a reference
        // already taken.
        if (i < covered || !text.at(i).isLetterOrNumber() || (i > 0 && text.at(i - 1).isLetterOrNumber()))
            continue;
        // A match that reaches the window's end may go on: read the rest then.
        QStringView from = QStringView(text).mid(i, window);
        auto matches = marevo::bible::scanReferences(from);
        if (!matches.isEmpty() && matches.first().end == from.size() && i + window < text.size()) {
            from = QStringView(text).mid(i);
            matches = marevo::bible::scanReferences(from);
        }
        // Only a reference that begins exactly at this word counts; one found later in the window
        // will be found again from its own word's start.
        if (matches.isEmpty() || matches.first().start != 0)
            continue;
        marevo::bible::ReferenceMatch match = matches.first();
        // Offsets are moved from the window back into the whole question, and covered stops later
        // words inside the match from being scanned again.
        match.start += i;
        match.end += i;
        covered = match.end;
        found.append(match);
    }
    return found;
}

QString decodeEntities(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        bool ok = false;
        // A numeric entity with an "x" is read as hex, otherwise as decimal. Code 0, values past
        // 0x10FFFF and digits that fail to parse are dropped, along with the entity.
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // "&amp;" is decoded last, so "&amp;lt;" ends up as "&lt;" and is not decoded twice into "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

} // namespace

ScriptureSearch::ScriptureSearch(Database &db)
    : m_db(db)
{
}

QString ScriptureSearch::fold(QStringView text)
{
    // Decomposition (NFD) splits an accented letter into its base letter and a combining mark, and
    // the loop below keeps only the base. For example, "Señor" folds to "senor".
    const QString decomposed = text.toString().toLower().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark())
            folded.append(c);
    }
    return folded;
}

QStringList ScriptureSearch::terms(QStringView text)
{
    const QString folded = fold(text);
    QStringList list;
    QSet<QString> seen;
    qsizetype start = -1;
    const auto take = [&](qsizetype end) {
        const QString word = folded.mid(start, end - start);
        start = -1;
        if (word.size() < 2 || stopWords().contains(word) || seen.contains(word))
            return;
        seen.insert(word);
        list.append(word);
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        // Only letters make up words, so digits and punctuation split them and "3:16" yields no
        // term.
        if (folded.at(i).isLetter()) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            take(i);
        }
    }
    if (start >= 0)
        take(folded.size());
    return list;
}

QStringList ScriptureSearch::paragraphs(const QString &html)
{
    static const QRegularExpression blockEnd(
        QStringLiteral("<\\s*(/\\s*(p|li|div|h[1-6]|blockquote|tr|ul|ol)|br\\s*/?)[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList list;
    // The split removes the closing block tags and line breaks themselves; the tags that remain
    // inside each block are then stripped.
    for (const QString &block : html.split(blockEnd)) {
        QString text = decodeEntities(QString(block).remove(tag)).simplified();
        if (!text.isEmpty())
            list.append(text);
    }
    return list;
}

void ScriptureSearch::buildIndex()
{
    struct Row
    {
        QString term;
        qint64 verseKey;
        int occurrences;
    };
    // Read and folded first, then written in key order: appending to the index's B-tree is
    // several times faster than inserting at random places in it.
    QList<Row> rows;
    QSqlQuery verses = m_db.exec(
        QStringLiteral("SELECT book_id, chapter, verse, text FROM bible_verses WHERE version_id = ?"),
        {versionId});
    QHash<QString, int> counts;
    while (verses.next()) {
        // Verses whose book id is not in the book list are left out of the index.
        const auto book = bookIndexes().constFind(verses.value(0).toString());
        if (book == bookIndexes().cend())
            continue;
        const qint64 key = verseKeyOf(*book, verses.value(1).toInt(), verses.value(2).toInt());
        // counts holds one verse's words only, so each row records how often a word occurs in that
        // verse.
        counts.clear();
        const QString folded = fold(verses.value(3).toString());
        qsizetype start = -1;
        // The loop runs one step past the end so that a word reaching the end of the text is still
        // counted.
        for (qsizetype i = 0; i <= folded.size(); ++i) {
            if (i < folded.size() && folded.at(i).isLetter()) {
                if (start < 0)
                    start = i;
                continue;
            }
            if (start < 0)
                continue;
            const QString word = folded.mid(start, i - start);
            start = -1;
            if (word.size() >= 2 && !stopWords().contains(word))
                ++counts[word];
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            rows.append({it.key(), key, it.value()});
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.term != b.term ? a.term < b.term : a.verseKey < b.verseKey;
    });

    // Deleting and refilling happen in one transaction, so the index is replaced as a whole.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("DELETE FROM ai_verse_terms"));
        // Many rows a statement: the index has some hundred thousand.
        constexpr qsizetype rowsPerStatement = 300;
        const QString insert
            = QStringLiteral("INSERT INTO ai_verse_terms (term, verse_key, occurrences) VALUES ");
        QString batchSql = insert;
        // One statement with 300 placeholder groups (900 parameters) is prepared once and reused
        // for every full batch.
        for (qsizetype i = 0; i < rowsPerStatement; ++i)
            batchSql += i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
        QSqlQuery batch = m_db.prepare(batchSql);
        qsizetype i = 0;
        QVariantList values;
        for (; i + rowsPerStatement <= rows.size(); i += rowsPerStatement) {
            values.clear();
            for (qsizetype j = i; j < i + rowsPerStatement; ++j)
                values << rows.at(j).term << rows.at(j).verseKey << rows.at(j).occurrences;
            Database::run(batch, values);
        }
        // Rows that do not fill a whole batch are inserted one by one.
        for (; i < rows.size(); ++i) {
            m_db.exec(insert + QStringLiteral("(?, ?, ?)"),
                {rows.at(i).term, rows.at(i).verseKey, rows.at(i).occurrences});
        }
    });
    m_indexChecked = true;
}

void ScriptureSearch::ensureIndex()
{
    if (m_indexChecked)
        return;
    const bool indexed = m_db.scalar(QStringLiteral("SELECT 1 FROM ai_verse_terms LIMIT 1")).isValid();
    const bool stored
        = m_db.scalar(QStringLiteral("SELECT 1 FROM bible_verses WHERE version_id = ? LIMIT 1"), {versionId})
              .isValid();
    if (!indexed && stored)
        buildIndex();
    // Checked again on a later question while the text is not there yet.
    m_indexChecked = indexed || stored;
}

std::optional<QString> ScriptureSearch::verseText(const QString &bookId, int chapter, int verse)
{
    const QVariant text = m_db.scalar(QStringLiteral("SELECT text FROM bible_verses"
                                                     " WHERE version_id = ? AND book_id = ? AND chapter = ?"
                                                     " AND verse = ?"),
        {versionId, bookId, chapter, verse});
    // An invalid value from scalar is treated as "no such verse".
    if (!text.isValid())
        return std::nullopt;
    return text.toString();
}

QList<ScriptureSearch::Quote> ScriptureSearch::referencesIn(const QString &question, QString *rest)
{
    // A long range or a whole chapter is quoted from its start, up to this many verses in all.
    constexpr int maxQuoted = 10;
    QList<Quote> quotes;
    QSet<qint64> quoted;
    *rest = question;
    const auto matches = findReferences(question);
    // References are blanked from the end backwards so that the offsets of earlier matches stay
    // valid. Each is replaced with a space so the words on either side stay apart.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it)
        rest->replace(it->start, it->end - it->start, QStringLiteral(" "));
    for (const marevo::bible::ReferenceMatch &match : matches) {
        const marevo::bible::BibleBook *book = marevo::bible::findBook(match.parsed.bookId);
        if (!book || match.parsed.chapter > book->chapters)
            continue;
        // A reference with no colon names a whole chapter. Up to ten verses from its first verse
        // are tried, and the loop stops at the first verse that is missing.
        const bool wholeChapter = !match.match.contains(u':');
        const int first = match.parsed.verseStart;
        const int last = wholeChapter ? first + maxQuoted - 1 : match.parsed.verseEnd.value_or(first);
        // The cap of ten counts all quotes together, so later references get whatever room earlier
        // ones left.
        for (int verse = first; verse <= last && quotes.size() < maxQuoted; ++verse) {
            const qint64 key = verseKeyOf(bookIndexes().value(book->id), match.parsed.chapter, verse);
            // A verse named twice, or covered by two overlapping references, is quoted only once.
            if (quoted.contains(key))
                continue;
            const auto text = verseText(book->id, match.parsed.chapter, verse);
            if (!text)
                break;
            quoted.insert(key);
            quotes.append(
                {marevo::bible::formatReference(book->name, match.parsed.chapter, verse), *text, key});
        }
    }
    return quotes;
}

QList<ScriptureSearch::Quote> ScriptureSearch::ranked(const QStringList &terms, const QSet<qint64> &exclude)
{
    if (terms.isEmpty())
        return {};
    ensureIndex();
    const double verses
        = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM bible_verses WHERE version_id = ?"), {versionId})
              .toDouble();
    struct Score
    {
        int matched = 0;
        double rarity = 0;
    };
    QHash<qint64, Score> scores;
    for (const QString &term : terms) {
        QSqlQuery postings
            = m_db.exec(QStringLiteral("SELECT verse_key FROM ai_verse_terms WHERE term = ?"), {term});
        QList<qint64> keys;
        while (postings.next())
            keys.append(postings.value(0).toLongLong());
        if (keys.isEmpty())
            continue;
        // A word found in fewer verses weighs more. With 999 stored verses and a term in 9 of
        // them, the weight is log(1000/9), about 4.71. A term in every verse weighs almost
        // nothing, but still more than zero.
        const double idf = std::log((verses + 1) / double(keys.size()));
        for (const qint64 key : std::as_const(keys)) {
            Score &score = scores[key];
            ++score.matched;
            score.rarity += idf;
        }
    }
    QList<qint64> order;
    order.reserve(scores.size());
    for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
        if (!exclude.contains(it.key()))
            order.append(it.key());
    }
    // The sort uses the number of distinct question terms matched first, then the summed weight,
    // then the key, so ties fall back to canonical order.
    std::sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
        const Score &x = scores[a];
        const Score &y = scores[b];
        if (x.matched != y.matched)
            return x.matched > y.matched;
        if (x.rarity != y.rarity)
            return x.rarity > y.rarity;
        return a < b;
    });
    QList<Quote> quotes;
    const auto &books = marevo::bible::BIBLE_BOOKS();
    for (const qint64 key : std::as_const(order)) {
        if (quotes.size() == rankedVerses)
            break;
        // This reverses verseKeyOf. For example, 42003016 gives book index 42, chapter 3, verse
        // 16.
        const int bookIndex = int(key / 1000000);
        const int chapter = int(key / 1000 % 1000);
        const int verse = int(key % 1000);
        if (bookIndex >= books.size())
            continue;
        const marevo::bible::BibleBook &book = books.at(bookIndex);
        // The text may have gone since the index was built.
        if (const auto text = verseText(book.id, chapter, verse))
            quotes.append({marevo::bible::formatReference(book.name, chapter, verse), *text, key});
    }
    return quotes;
}

QString ScriptureSearch::bestParagraph(const QStringList &terms, const QString &html) const
{
    if (terms.isEmpty())
        return {};
    const QSet<QString> wanted(terms.cbegin(), terms.cend());
    QString best;
    int bestMatched = 0;
    for (const QString &paragraph : paragraphs(html)) {
        int matched = 0;
        for (const QString &term : ScriptureSearch::terms(paragraph))
            matched += wanted.contains(term) ? 1 : 0;
        // The first of equals: a lesson says the main thing early.
        if (matched > bestMatched) {
            bestMatched = matched;
            best = paragraph;
        }
    }
    return best;
}

ScriptureSearch::Answer ScriptureSearch::answer(const QString &question, const std::optional<Lesson> &lesson)
{
    Answer answer;
    QString words;
    answer.quotes = referencesIn(question, &words);
    const QStringList questionTerms = terms(words);
    QSet<qint64> quoted;
    for (const Quote &quote : std::as_const(answer.quotes))
        quoted.insert(quote.verseKey);
    // Ranked verses only fill the room the named references left, up to five in all, and never
    // repeat a verse already quoted. If the references already fill five or more, no ranked verses
    // are added.
    if (answer.quotes.size() < rankedVerses)
        answer.quotes += ranked(questionTerms, quoted).mid(0, rankedVerses - answer.quotes.size());
    if (lesson)
        answer.lessonParagraph = bestParagraph(questionTerms, lesson->html);

    QStringList parts;
    if (!answer.lessonParagraph.isEmpty())
        parts.append(QStringLiteral("De la lección «%1»:\n\n%2").arg(lesson->title, answer.lessonParagraph));
    if (!answer.quotes.isEmpty()) {
        QStringList lines;
        for (const Quote &quote : std::as_const(answer.quotes))
            lines.append(QStringLiteral("**%1** — %2").arg(quote.reference, quote.text));
        parts.append(
            QStringLiteral("Esto encontré en la Biblia (Reina-Valera 1909):\n\n") + lines.join(u'\n'));
    }
    // The lesson paragraph comes before the verses. noMatch is used only when there is neither.
    answer.content = parts.isEmpty() ? noMatch : parts.join(QStringLiteral("\n\n"));
    return answer;
}
