/*
 * Drafts quiz questions from lesson texts by fixed rules, so the same input always gives the same
 * list. generate() runs each text through plainText() and sentences(), drops statements repeated
 * across texts, builds a pool of candidate words, then picks up to MaxQuestions statements spread
 * over them and turns each into a question by its position, with keyWordOf() choosing the word
 * asked, replaceWord() blanking or swapping it and distractors() supplying wrong choices. Word
 * comparisons go through folded(), so case and accents never make two words differ.
 */
#include "QuizDraft.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

const QString QuizDraft::blank = QStringLiteral("_____");

namespace {

// Words too common to ask about.
const QSet<QString> &commonWords()
{
    // Kept folded, without accents, since isKeyCandidate() looks words up through folded():
    // "Además" matches "ademas".
    static const QSet<QString> words {QStringLiteral("ademas"), QStringLiteral("ahora"),
        QStringLiteral("algunas"), QStringLiteral("algunos"), QStringLiteral("antes"),
        QStringLiteral("aquel"), QStringLiteral("aquella"), QStringLiteral("aquellos"),
        QStringLiteral("aunque"), QStringLiteral("cierto"), QStringLiteral("cuales"),
        QStringLiteral("cuando"), QStringLiteral("debemos"), QStringLiteral("desde"),
        QStringLiteral("despues"), QStringLiteral("donde"), QStringLiteral("dentro"),
        QStringLiteral("durante"), QStringLiteral("ellas"), QStringLiteral("ellos"),
        QStringLiteral("entonces"), QStringLiteral("entre"), QStringLiteral("estaba"),
        QStringLiteral("estan"), QStringLiteral("estas"), QStringLiteral("estos"), QStringLiteral("fueron"),
        QStringLiteral("habia"), QStringLiteral("hacia"), QStringLiteral("hasta"), QStringLiteral("luego"),
        QStringLiteral("mientras"), QStringLiteral("misma"), QStringLiteral("mismo"),
        QStringLiteral("muchas"), QStringLiteral("muchos"), QStringLiteral("nosotros"),
        QStringLiteral("nuestra"), QStringLiteral("nuestras"), QStringLiteral("nuestro"),
        QStringLiteral("nuestros"), QStringLiteral("otras"), QStringLiteral("otros"),
        QStringLiteral("porque"), QStringLiteral("puede"), QStringLiteral("pueden"), QStringLiteral("quien"),
        QStringLiteral("quienes"), QStringLiteral("segun"), QStringLiteral("siempre"),
        QStringLiteral("sobre"), QStringLiteral("tambien"), QStringLiteral("tenemos"),
        QStringLiteral("tiene"), QStringLiteral("tienen"), QStringLiteral("todas"), QStringLiteral("todos"),
        QStringLiteral("traves"), QStringLiteral("vosotros"), QStringLiteral("nuevo"),
        QStringLiteral("nueva"), QStringLiteral("hemos"), QStringLiteral("siendo"), QStringLiteral("tanto"),
        QStringLiteral("cuanto"), QStringLiteral("estar"), QStringLiteral("hacer"), QStringLiteral("cosas"),
        QStringLiteral("parte"), QStringLiteral("manera"), QStringLiteral("forma"), QStringLiteral("mucho"),
        QStringLiteral("mucha")};
    return words;
}

// Lower case without accents, to compare words.
QString folded(const QString &word)
{
    // Every mark is removed after decomposing, so "Según" folds to "segun".
    static const QRegularExpression marks(QStringLiteral("\\p{M}"));
    return word.toLower().normalized(QString::NormalizationForm_D).remove(marks);
}

const QRegularExpression &wordPattern()
{
    // Runs of letters and combining marks; digits, apostrophes and hyphens split words.
    static const QRegularExpression pattern(QStringLiteral("[\\p{L}\\p{M}]+"));
    return pattern;
}

QStringList wordsOf(const QString &sentence)
{
    QStringList words;
    for (auto it = wordPattern().globalMatch(sentence); it.hasNext();)
        words.append(it.next().captured());
    return words;
}

bool isKeyCandidate(const QString &word)
{
    // Length is counted in UTF-16 units of the word as written, before folding.
    return word.size() >= QuizDraft::MinKeyLetters && !commonWords().contains(folded(word));
}

// The longest candidate, the first of equal length; empty when there is none.
QString keyWordOf(const QString &sentence)
{
    QString key;
    for (const QString &word : wordsOf(sentence)) {
        // Only a strictly longer word replaces the key, so the first of equally long candidates
        // stays.
        if (isKeyCandidate(word) && word.size() > key.size())
            key = word;
    }
    return key;
}

// The sentence with its first whole-word `word` replaced by `by`.
QString replaceWord(const QString &sentence, const QString &word, const QString &by)
{
    // The lookarounds keep a match from starting or ending inside a longer word, so "casa" is not
    // found in "casas"; escaping makes the word match literally.
    const QRegularExpression whole(QStringLiteral("(?<![\\p{L}\\p{M}])") + QRegularExpression::escape(word)
        + QStringLiteral("(?![\\p{L}\\p{M}])"));
    const auto match = whole.match(sentence);
    // A key taken from the sentence's own words is always found, since wordsOf() yields whole
    // letter runs.
    if (!match.hasMatch())
        return sentence;
    QString result = sentence;
    result.replace(match.capturedStart(), match.capturedLength(), by);
    return result;
}

// Up to `count` other words of the texts for `key`: closest in length first, then in the order
// they appear.
QStringList distractors(const QString &key, const QStringList &pool, int count)
{
    QStringList others;
    for (const QString &word : pool) {
        // Words folding to the key are skipped, so no choice repeats the answer with other case or
        // accents.
        if (folded(word) != folded(key))
            others.append(word);
    }
    // A capital alone would give a name away among common words, and the other way round.
    const auto caseDiffers = [&](const QString &word) { return word.at(0).isUpper() != key.at(0).isUpper(); };
    // Matching capitalisation first, then the smallest length difference; stable_sort keeps pool
    // order among ties. With key "Moisés", "Egipto" (same capital, difference 0) comes before
    // "pueblo" (capital differs).
    std::stable_sort(others.begin(), others.end(), [&](const QString &a, const QString &b) {
        return std::pair(caseDiffers(a), std::abs(a.size() - key.size()))
            < std::pair(caseDiffers(b), std::abs(b.size() - key.size()));
    });
    return others.mid(0, count);
}

} // namespace

QString QuizDraft::plainText(const QString &text)
{
    // Block ends become newlines before tags are removed, so each block stays on its own line.
    static const QRegularExpression breaks(
        QStringLiteral("<br\\s*/?>|</(p|div|li|h[1-6]|blockquote|tr|ul|ol)\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // The digit limits keep toUInt from overflowing; a leading x marks the hex form.
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]{1,6}|[0-9]{1,7});"));
    static const QRegularExpression markdownLine(
        QStringLiteral("^\\s*(#{1,6}|>+|[-*+]|[0-9]+[.)])\\s+"), QRegularExpression::MultilineOption);
    static const QRegularExpression markdownMarks(QStringLiteral("\\*\\*|__|`|~~|\\*"));
    QString plain = text;
    plain.replace(breaks, QStringLiteral("\n"));
    plain.remove(tags);
    QString decoded;
    qsizetype from = 0;
    for (auto it = numeric.globalMatch(plain); it.hasNext();) {
        const auto match = it.next();
        decoded += plain.mid(from, match.capturedStart() - from);
        const QString code = match.captured(1);
        bool ok = false;
        const uint point = code.startsWith(u'x') ? code.mid(1).toUInt(&ok, 16) : code.toUInt(&ok);
        // Zero or a value past the last Unicode code point is dropped without a replacement.
        if (ok && point > 0 && point <= 0x10ffff)
            decoded += QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1);
        from = match.capturedEnd();
    }
    decoded += plain.mid(from);
    // &amp; is replaced last, so "&amp;lt;" ends as the text "&lt;" rather than "<".
    decoded.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Line markers go before inline marks; both run after entities are read, so a mark written as
    // an entity is dropped too.
    decoded.remove(markdownLine);
    // Only the listed marks go; a single underscore stays in the text.
    decoded.remove(markdownMarks);
    return decoded;
}

QStringList QuizDraft::sentences(const QString &plain)
{
    // Splits only where blanks follow a terminal mark, keeping the mark with its sentence, so
    // "3.5" does not split.
    static const QRegularExpression ends(QStringLiteral("(?<=[.!?…])\\s+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList found;
    for (const QString &line : plain.split(u'\n')) {
        for (QString sentence : line.split(ends)) {
            sentence = sentence.replace(spaces, QStringLiteral(" ")).trimmed();
            // Only statements: a question states nothing to ask about, and a line without a full
            // stop is a heading or a list item.
            static const QRegularExpression closing(QStringLiteral("[\"'»”’)\\]]+$"));
            // Trailing quotes and brackets are ignored only for the check, so "dijo: «Amén.»"
            // counts as ending in a full stop.
            const QString bare = QString(sentence).remove(closing);
            if (bare.isEmpty() || !QStringLiteral(".!…").contains(bare.back()))
                continue;
            const qsizetype words = wordsOf(sentence).size();
            // Sentences without a key word are dropped, so every sentence generate() gets has a
            // non-empty key.
            if (words < MinSentenceWords || words > MaxSentenceWords || keyWordOf(sentence).isEmpty())
                continue;
            found.append(sentence);
        }
    }
    return found;
}

QList<QuizDraft::Question> QuizDraft::generate(const QStringList &texts)
{
    QStringList all;
    QSet<QString> seen;
    for (const QString &text : texts) {
        for (const QString &sentence : sentences(plainText(text))) {
            // Repeats are found on the folded sentence, so one differing only in case or accents
            // is kept once, at its first place.
            if (!seen.contains(folded(sentence))) {
                seen.insert(folded(sentence));
                all.append(sentence);
            }
        }
    }
    // Fewer than MinQuestions distinct statements yield no questions at all.
    if (all.size() < MinQuestions)
        return {};

    // The words questions may swap in: every candidate of the texts once, in order.
    QStringList pool;
    QSet<QString> pooled;
    for (const QString &sentence : std::as_const(all)) {
        for (const QString &word : wordsOf(sentence)) {
            // The first spelling of each folded candidate enters the pool, drawn from every
            // statement, not just the chosen ones.
            if (isKeyCandidate(word) && !pooled.contains(folded(word))) {
                pooled.insert(folded(word));
                pool.append(word);
            }
        }
    }

    const qsizetype count = qMin<qsizetype>(all.size(), MaxQuestions);
    QList<Question> questions;
    int trueFalse = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Evenly spaced picks: with 25 statements and 10 questions, indices 0, 2, 5, 7, 10, 12,
        // 15, 17, 20, 22.
        const QString sentence = all.at(i * all.size() / count);
        const QString key = keyWordOf(sentence);
        const QString blanked = replaceWord(sentence, key, blank);
        Question question;
        question.explanation = sentence;
        const QStringList others = distractors(key, pool, 3);
        // Kinds rotate by position: 0 multiple choice, 1 true/false, 2 short answer; a
        // multiple-choice slot without three distractors becomes a short answer.
        const int kind = int(i % 3);
        if (kind == 0 && others.size() == 3) {
            question.type = QStringLiteral("multiple_choice");
            question.question = QStringLiteral("Completa la frase: ") + blanked;
            question.options = others;
            question.options.append(key);
            // Sorted by folded text, so the answer's place depends on the words rather than on
            // being appended last.
            std::sort(question.options.begin(), question.options.end(),
                [](const QString &a, const QString &b) { return folded(a) < folded(b); });
            question.answer = key;
        } else if (kind == 1) {
            question.type = QStringLiteral("true_false");
            // Every other one is false: the key swapped for the closest other word.
            const bool falseOne = trueFalse++ % 2 == 1 && !others.isEmpty();
            question.question = QStringLiteral("¿Verdadero o falso? ")
                + (falseOne ? replaceWord(sentence, key, others.first()) : sentence);
            question.answer = falseOne ? QStringLiteral("false") : QStringLiteral("true");
        } else {
            question.type = QStringLiteral("short_answer");
            question.question = QStringLiteral("Escribe la palabra que falta: ") + blanked;
            question.answer = key;
        }
        questions.append(question);
    }
    return questions;
}
