/*
 * Process-wide counts by key; storing the same value again, including 0 for an absent key, emits
 * nothing.
 */
#include "NavigationBadges.h"

NavigationBadges *NavigationBadges::instance()
{
    static NavigationBadges *badges = new NavigationBadges;
    return badges;
}

void NavigationBadges::setCount(const QString &key, int count)
{
    if (m_counts.value(key) == count)
        return;
    m_counts.insert(key, count);
    emit countsChanged();
}
