#pragma once

#include <QString>

class SeedContext;

// The demo world's course in the making: Sofía's draft "La iglesia en Hechos" in the seminary, as
// the course editor leaves it: a video uploaded through the object store (the demo MP4, when one
// was made), a YouTube video, a long text, a quiz lesson with a drafted quiz and one without.
namespace EditorCourseSeed {

inline const char *slug = "la-iglesia-en-hechos";

// `demoMp4`: the demo video file to store as the uploaded one; empty when there is none.
void run(SeedContext &context, const QString &demoMp4);

} // namespace EditorCourseSeed
