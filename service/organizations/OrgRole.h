#pragma once

#include <QString>
#include <optional>

// A member's role in an organization, in rising order of rights.
enum class OrgRole { Viewer = 0, Member, Contributor, Manager, Admin };

namespace OrgRoles {
// The code that travels in JSON and sits in the database: `viewer`, `member`, ...
QString code(OrgRole role);
std::optional<OrgRole> fromCode(const QString &code);
// True when `role` ranks at least as high as `minimum`.
bool atLeast(OrgRole role, OrgRole minimum);
} // namespace OrgRoles
