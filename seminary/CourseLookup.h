#pragma once

#include "CourseRecords.h"

#include <optional>
#include <qcorotask.h>

// The course of an address: the service addresses courses by id, the routes by slug, so a screen
// that starts from a slug reads the organization's list and takes the first course whose slug is
// exactly the address's (case-sensitive). Nothing when none has it ("Curso no encontrado"); a
// failed read throws.
namespace marevo::seminary {

QCoro::Task<std::optional<CourseSummary>> lookupCourse(QString organizationId, QString slug);

} // namespace marevo::seminary
