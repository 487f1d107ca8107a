#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace marevo::shell {

// Whether a module is on for an organization: its own map, or the defaults when it has none;
// a key the map does not mention counts as on. No organization: off.
bool isFeatureEnabled(const QVariantMap &organization, const QString &key);
QVariantMap defaultFeatures();

// The organization to make current after a load: the remembered one if still in the list, else
// the first; none for an empty list.
QVariantMap chooseCurrent(const QVariantList &organizations, const QString &rememberedId);

} // namespace marevo::shell
