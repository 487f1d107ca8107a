/*
 * Maps roles to their stored codes and back, and compares roles by enum value.
 */
#include "OrgRole.h"

#include <array>

namespace {
// Listed from least to most access in enum order. code indexes this array by the enum value, and
// atLeast relies on the same ranking.
const std::array<QString, 5> codes {QStringLiteral("viewer"), QStringLiteral("member"),
    QStringLiteral("contributor"), QStringLiteral("manager"), QStringLiteral("admin")};
}

namespace OrgRoles {

QString code(OrgRole role)
{
    return codes[size_t(role)];
}

std::optional<OrgRole> fromCode(const QString &code)
{
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code)
            return OrgRole(i);
    }
    return std::nullopt;
}

bool atLeast(OrgRole role, OrgRole minimum)
{
    return int(role) >= int(minimum);
}

} // namespace OrgRoles
