/*
 * Both lists are built once on first call. defaultFor only tests membership in the off list, so
 * any key outside it, listed in keys() or not, comes out on.
 */
#include "FeatureTable.h"

namespace marevo::rules {

const QStringList &FeatureTable::keys()
{
    static const QStringList list {QStringLiteral("seminary"), QStringLiteral("worship"),
        QStringLiteral("worshipMedia"), QStringLiteral("chat"), QStringLiteral("bible"),
        QStringLiteral("aiAssistant"), QStringLiteral("people"), QStringLiteral("documents"),
        QStringLiteral("pastoral")};
    return list;
}

bool FeatureTable::defaultFor(const QString &key)
{
    static const QStringList offByDefault {QStringLiteral("worshipMedia"), QStringLiteral("pastoral"),
        QStringLiteral("people"), QStringLiteral("documents")};
    return !offByDefault.contains(key);
}

} // namespace marevo::rules
