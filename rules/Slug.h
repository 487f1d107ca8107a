#pragma once

#include <QString>

namespace marevo::rules {

// The address name proposed for a title ("Iglesia Bautista Central" → "iglesia-bautista-central"):
// lower case, canonical decomposition with its combining marks (U+0300 to U+036F) removed, every
// run of other characters than a-z and 0-9 one "-", none at either end. Organizations and courses
// both use it, in the client's forms and in the service.
QString slugify(const QString &text);

// Lower-case letters and digits in words joined by single hyphens.
bool isValidSlug(const QString &slug);

} // namespace marevo::rules
