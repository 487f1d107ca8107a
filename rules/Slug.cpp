/*
 * slugify lowers the text, decomposes it, strips the marks and collapses the rest; isValidSlug
 * checks the resulting shape.
 */
#include "Slug.h"

#include <QRegularExpression>

namespace marevo::rules {

QString slugify(const QString &text)
{
    static const QRegularExpression combiningMarks(QStringLiteral("[\\x{0300}-\\x{036f}]"));
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    // Lowering comes before decomposition, so "Ñandú" becomes "n" + U+0303 + "andu" + U+0301, and
    // removing the marks leaves "nandu".
    QString slug = text.toLower().normalized(QString::NormalizationForm_D);
    slug.remove(combiningMarks);
    slug.replace(others, QStringLiteral("-"));
    // "¡Hola!" becomes "-hola-" and then "hola". A text with no letter or digit becomes "", which
    // isValidSlug rejects.
    slug.remove(edges);
    return slug;
}

bool isValidSlug(const QString &slug)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return pattern.match(slug).hasMatch();
}

} // namespace marevo::rules
