#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace marevo::worship::css {

// A component value of CSS: enough of the syntax for colours, shadows, gradients and backgrounds.
struct Token
{
    enum Kind { Ident, Function, Number, Percentage, Dimension, Hash, String, Url, Comma, Slash, Delim };
    Token() = default;
    explicit Token(Kind k)
        : kind(k)
    {
    }
    Kind kind = Delim;
    QString text; // ident, function name and hash: lower-cased; string and url: as written
    double value = 0; // number, percentage, dimension
    QString unit; // dimension, lower-cased
    QList<Token> args; // function arguments, white space dropped

    bool isIdent(QStringView name) const { return kind == Ident && text == name; }
};

// Tokens of a whole value; white space is dropped. Fails (returns false) on an unbalanced
// parenthesis or an unterminated string.
bool tokenize(QStringView text, QList<Token> *out);

// Splits at the commas of this level.
QList<QList<Token>> splitAtCommas(const QList<Token> &tokens);

} // namespace marevo::worship::css
