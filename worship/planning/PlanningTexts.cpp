/*
 * Builds the add menu's entry for one item type from the planning rules' label, description and
 * icon.
 */
#include "PlanningTexts.h"

#include "PlanningRules.h"

using namespace marevo::worship::planning;

QVariantMap PlanningTexts::itemType(const QString &type)
{
    return {{QStringLiteral("label"), itemMenuLabel(type)},
        {QStringLiteral("description"), itemDescription(type)}, {QStringLiteral("icon"), itemIcon(type)}};
}
