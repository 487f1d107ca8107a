/*
 * Implements normalizeBookKey and the helpers shared through detail: a lower-casing that gives
 * capital sigma its final or medial form by context, white-space trimming, an ASCII test and an
 * ASCII substring search that builds no string. ASCII input takes a short path of trimming and Qt
 * lower-casing. Other text is lower-cased, decomposed to NFD, stripped of the combining marks
 * U+0300-U+036F and trimmed. Surrogate pairs are read as whole code points only in the sigma
 * context checks. Trimming and mark removal work per UTF-16 unit, which suffices because both sets
 * lie in the BMP.
 */
#include "ReferenceDetails.h"

// Book key normalisation: lower case, accents removed, outer white space trimmed.

namespace marevo::bible {

namespace detail {

namespace {

// ---------------------------------------------------------------------------------------------------
// normalizeBookKey helpers.

bool isCased(char32_t c)
{
    // A code point is cased if it is a letter of category Ll, Lu or Lt, or if its lower or upper
    // mapping changes it.
    switch (QChar::category(c)) {
    case QChar::Letter_Lowercase:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Titlecase:
        return true;
    default:
        return QChar::toLower(c) != c || QChar::toUpper(c) != c;
    }
}

// Besides the mark, format and modifier categories, apostrophes, full stops, colons and similar
// in-word punctuation count as ignorable, so in "ΑΣ'" the sigma is still final.
bool isCaseIgnorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    // Word_Break MidLetter, MidNumLet and Single_Quote.
    constexpr char16_t wordInner[] = {0x27, 0x2e, 0x3a, 0xb7, 0x387, 0x55f, 0x5f4, 0x2018, 0x2019, 0x2024,
        0x2027, 0xfe13, 0xfe52, 0xfe55, 0xff07, 0xff0e, 0xff1a};
    return std::find(std::begin(wordInner), std::end(wordInner), c) != std::end(wordInner);
}

// The code point that ends just before text[*i] / starts at text[*i]; moves *i past it.
char32_t codePointBefore(QStringView text, qsizetype *i)
{
    // Steps back one unit; a low surrogate with a high one before it is joined into one code
    // point, and a lone surrogate is returned as it is.
    const QChar low = text[--*i];
    if (low.isLowSurrogate() && *i > 0 && text[*i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[--*i], low);
    return low.unicode();
}

char32_t codePointAt(QStringView text, qsizetype *i)
{
    const QChar high = text[(*i)++];
    if (high.isHighSurrogate() && *i < text.size() && text[*i].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[(*i)++]);
    return high.unicode();
}

// Unicode's Final_Sigma condition for the capital sigma at text[at]: a cased letter before it and none
// after it, with only case-ignorable characters in between.
bool isFinalSigma(QStringView text, qsizetype at)
{
    bool casedBefore = false;
    // Walks left from the sigma and skips case-ignorable characters; the first other character
    // decides. A cased one goes on to the right-hand check, anything else means not final, and
    // reaching the start with no cased letter also means not final.
    for (qsizetype i = at; i > 0 && !casedBefore;) {
        const char32_t c = codePointBefore(text, &i);
        casedBefore = isCased(c);
        if (!casedBefore && !isCaseIgnorable(c))
            return false;
    }
    if (!casedBefore)
        return false;
    // To the right, a cased letter makes the sigma medial, and the first character that is neither
    // cased nor ignorable, or the end of the text, makes it final. Example: in "ΟΔΟΣ ΤΟΥ" the
    // sigma at index 3 has Ο before it and a space after it, so it becomes ς.
    for (qsizetype i = at + 1; i < text.size();) {
        const char32_t c = codePointAt(text, &i);
        if (isCased(c))
            return false;
        if (!isCaseIgnorable(c))
            return true;
    }
    return true;
}

} // namespace

QString toLowerCase(QStringView text)
{
    constexpr char16_t CapitalSigma = 0x3a3;
    // Text with a capital sigma is lowered in pieces around each sigma so that each one gets the
    // form isFinalSigma picks; that check reads the whole original text, so context across piece
    // edges is kept.
    qsizetype sigma = text.indexOf(QChar(CapitalSigma));
    if (sigma < 0)
        return text.toString().toLower();
    QString lower;
    qsizetype from = 0;
    for (; sigma >= 0; sigma = text.indexOf(QChar(CapitalSigma), from)) {
        lower += text.sliced(from, sigma - from).toString().toLower();
        lower += QChar(isFinalSigma(text, sigma) ? 0x3c2 : 0x3c3);
        from = sigma + 1;
    }
    lower += text.sliced(from).toString().toLower();
    return lower;
}

QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isSpace(text[end - 1].unicode()))
        --end;
    // Empty or all-blank text yields an empty view.
    return text.sliced(begin, end - begin);
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether the lower-cased ASCII text holds key (at its start only, when atStart); nothing is built.
bool asciiLowerFind(QStringView text, QStringView key, bool atStart)
{
    const qsizetype last = text.size() - key.size();
    // With atStart the upper bound is min(last, 0), so only position 0 is tried, and no position
    // at all when key is longer than text. Only text is folded, so an upper-case letter in key
    // never matches. Example: text "1Sm", key "1s", atStart: at 0 the '1' matches and 'S' folds to
    // 's', so the result is true.
    for (qsizetype at = 0; at <= (atStart ? std::min<qsizetype>(last, 0) : last); ++at) {
        qsizetype i = 0;
        while (i < key.size()) {
            char16_t c = text[at + i].unicode();
            if (c >= u'A' && c <= u'Z')
                c += 32;
            if (c != key[i].unicode())
                break;
            ++i;
        }
        if (i == key.size())
            return true;
    }
    return false;
}

} // namespace detail

using namespace detail;

QString normalizeBookKey(QStringView text)
{
    // Pure-ASCII text has no marks and no sigma, so trimming and then lower-casing gives the same
    // key as the full path. Example: "  Juan " -> "juan".
    if (isAscii(text))
        return trimSpaces(text).toString().toLower();

    // Lower-casing comes before decomposition; NFD splits "é" into "e" plus U+0301, which the loop
    // then drops, so "Génesis" -> "genesis".
    const QString decomposed = toLowerCase(text).normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.unicode() < 0x300 || c.unicode() > 0x36f)
            stripped.append(c);
    }
    const QStringView trimmed = trimSpaces(stripped);
    // Returns the built string itself when nothing was trimmed, which avoids a second copy.
    return trimmed.size() == stripped.size() ? stripped : trimmed.toString();
}

} // namespace marevo::bible
