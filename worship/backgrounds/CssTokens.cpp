/*
 * Splits a CSS value into a flat list of tokens, where each function call holds its arguments as a
 * nested token list. A Tokenizer moves one cursor through the text a single time. run() looks at
 * the current character and hands off to helpers that read names, strings, numbers and url()
 * addresses. It calls itself for each function's parentheses, so the recursion is what balances
 * nesting. tokenize() clears the output and runs the top level, and splitAtCommas() groups one
 * level's tokens into comma-separated lists.
 */
#include "CssTokens.h"

namespace marevo::worship::css {

namespace {

// Any code unit at or above 0x80 counts as a name start; digits and '-' are accepted only after
// the start, through isNameChar, and a leading '-' is handled in run().
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'-';
}

class Tokenizer
{
public:
    explicit Tokenizer(QStringView s)
        : m_s(s)
    {
    }

    // Reads until the end or a closing parenthesis (consumed when nested).
    bool run(QList<Token> *out, bool nested)
    {
        // Reaching the end succeeds only at the top level, so "rgb(1 2 3" fails; an unmatched ')'
        // fails at the top level but ends the argument list inside a function.
        while (true) {
            skipSpace();
            if (m_i >= m_s.size())
                return !nested;
            const QChar c = m_s[m_i];
            if (c == u')') {
                if (!nested)
                    return false;
                ++m_i;
                return true;
            }
            if (c == u',') {
                ++m_i;
                out->append(Token(Token::Comma));
                continue;
            }
            if (c == u'/') {
                ++m_i;
                out->append(Token(Token::Slash));
                continue;
            }
            // The token text is the unescaped content without its quotes; an unterminated string
            // fails the whole value.
            if (c == u'"' || c == u'\'') {
                Token t {Token::String};
                if (!readString(&t.text))
                    return false;
                out->append(t);
                continue;
            }
            // The hash text is whatever name characters follow '#', lower-cased, and may be empty;
            // "#FFF" gives "fff".
            if (c == u'#') {
                ++m_i;
                Token t {Token::Hash};
                t.text = readName().toLower();
                out->append(t);
                continue;
            }
            // Numbers are tried before identifiers, so "-5px" reads as a dimension rather than a
            // name starting with '-'.
            if (startsNumber()) {
                out->append(readNumeric());
                continue;
            }
            // A '-' starts an identifier only when a name start or another '-' follows, as in "-x"
            // or "--y"; a lone '-' falls through to a Delim.
            if (isNameStart(c)
                || (c == u'-' && m_i + 1 < m_s.size()
                    && (isNameStart(m_s[m_i + 1]) || m_s[m_i + 1] == u'-'))) {
                const QString name = readName();
                // Only a '(' directly after the name makes a function; after white space, '('
                // becomes a Delim and the later ')' fails at the top level.
                if (m_i < m_s.size() && m_s[m_i] == u'(') {
                    ++m_i;
                    const QString lower = name.toLower();
                    // url( has its own reader because an unquoted address may hold characters such
                    // as '/' that would otherwise split into tokens.
                    if (lower == u"url") {
                        Token t;
                        if (!readUrl(&t))
                            return false;
                        out->append(t);
                        continue;
                    }
                    Token t {Token::Function};
                    t.text = lower;
                    // The recursive call consumes the matching ')' and fills the argument list;
                    // its failure propagates up unchanged.
                    if (!run(&t.args, true))
                        return false;
                    out->append(t);
                    continue;
                }
                Token t {Token::Ident};
                t.text = name.toLower();
                out->append(t);
                continue;
            }
            // Any other character becomes a one-character Delim.
            Token t {Token::Delim};
            t.text = c;
            ++m_i;
            out->append(t);
        }
    }

private:
    void skipSpace()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }

    QString readName()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && isNameChar(m_s[m_i]))
            ++m_i;
        return m_s.mid(start, m_i - start).toString();
    }

    bool readString(QString *out)
    {
        // The string ends only at the same quote character that opened it; a backslash takes the
        // next character literally, with no hex escapes.
        const QChar quote = m_s[m_i++];
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i++];
            if (c == quote)
                return true;
            if (c == u'\\' && m_i < m_s.size()) {
                out->append(m_s[m_i++]);
                continue;
            }
            out->append(c);
        }
        return false;
    }

    // After "url(": a quoted string or a raw address up to the closing parenthesis.
    bool readUrl(Token *t)
    {
        t->kind = Token::Url;
        skipSpace();
        if (m_i < m_s.size() && (m_s[m_i] == u'"' || m_s[m_i] == u'\'')) {
            if (!readString(&t->text))
                return false;
            skipSpace();
            if (m_i >= m_s.size() || m_s[m_i] != u')')
                return false;
            ++m_i;
            return true;
        }
        // In the unquoted form, quotes or '(' fail, and inner white space survives the final trim,
        // so "url( a b )" gives "a b".
        while (m_i < m_s.size() && m_s[m_i] != u')') {
            const QChar c = m_s[m_i++];
            if (c == u'"' || c == u'\'' || c == u'(')
                return false;
            if (c == u'\\' && m_i < m_s.size()) {
                t->text.append(m_s[m_i++]);
                continue;
            }
            t->text.append(c);
        }
        if (m_i >= m_s.size())
            return false;
        ++m_i;
        t->text = t->text.trimmed();
        return true;
    }

    bool startsNumber() const
    {
        // Only ASCII digits count, because QChar::isDigit alone would also accept digits of other
        // scripts.
        auto digitAt
            = [&](qsizetype k) { return k < m_s.size() && m_s[k].unicode() < 128 && m_s[k].isDigit(); };
        qsizetype k = m_i;
        if (k < m_s.size() && (m_s[k] == u'+' || m_s[k] == u'-'))
            ++k;
        if (digitAt(k))
            return true;
        // A number may start with an optional sign followed by a digit or by '.' and a digit, as
        // in "+.5"; a bare "-." is not a number.
        return k < m_s.size() && m_s[k] == u'.' && digitAt(k + 1);
    }

    Token readNumeric()
    {
        auto digitAt
            = [&](qsizetype k) { return k < m_s.size() && m_s[k].unicode() < 128 && m_s[k].isDigit(); };
        const qsizetype start = m_i;
        if (m_s[m_i] == u'+' || m_s[m_i] == u'-')
            ++m_i;
        while (digitAt(m_i))
            ++m_i;
        // A '.' with no digit after it is left unread, so "1." gives the number 1 followed by a
        // Delim '.'.
        if (m_i < m_s.size() && m_s[m_i] == u'.' && digitAt(m_i + 1)) {
            ++m_i;
            while (digitAt(m_i))
                ++m_i;
        }
        // The exponent is taken only when digits follow, so "2em" keeps "em" as a unit while "2e3"
        // gives 2000.
        if (m_i < m_s.size() && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
            qsizetype k = m_i + 1;
            if (k < m_s.size() && (m_s[k] == u'+' || m_s[k] == u'-'))
                ++k;
            if (digitAt(k)) {
                m_i = k;
                while (digitAt(m_i))
                    ++m_i;
            }
        }
        Token t {Token::Number};
        t.value = m_s.mid(start, m_i - start).toString().toDouble();
        // The suffix decides the kind: "50%" gives a Percentage of 50, and "1.5PX" gives a
        // Dimension with value 1.5 and unit "px".
        if (m_i < m_s.size() && m_s[m_i] == u'%') {
            ++m_i;
            t.kind = Token::Percentage;
        } else if (m_i < m_s.size() && isNameStart(m_s[m_i])) {
            t.kind = Token::Dimension;
            t.unit = readName().toLower();
        }
        return t;
    }

    QStringView m_s;
    qsizetype m_i = 0;
};

} // namespace

// On failure the output may still hold the tokens read before the error.
bool tokenize(QStringView text, QList<Token> *out)
{
    out->clear();
    return Tokenizer(text).run(out, false);
}

QList<QList<Token>> splitAtCommas(const QList<Token> &tokens)
{
    // Starts with one empty list, so a value with no commas yields one part and each comma adds
    // one; "a,,b" gives three parts with an empty middle.
    QList<QList<Token>> parts(1);
    for (const Token &t : tokens) {
        if (t.kind == Token::Comma)
            parts.append(QList<Token>());
        else
            parts.last().append(t);
    }
    return parts;
}

} // namespace marevo::worship::css
