#pragma once

#include <QString>
#include <QStringList>

namespace marevo::rules {

// The modules an organization can switch on or off, and what each is while the organization has
// never saved a map of its own. A saved map that does not mention a key leaves it on.
struct FeatureTable
{
    // The nine keys, in the settings screen's order (pastoral last).
    static const QStringList &keys();
    // Whether the key is on for an organization without a saved map; unknown keys count as on.
    static bool defaultFor(const QString &key);
};

} // namespace marevo::rules
