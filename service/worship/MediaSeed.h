#pragma once

#include <QString>

class SeedContext;

// The church's media library in the demo world: three pictures drawn when the world is loaded
// (with thumbnails), the demo video (when ffmpeg can make it) and an upload still being prepared.
namespace MediaSeed {

// Paths of published files the demo themes use; empty when the file was not made (no data
// folder, no video).
struct Result
{
    QString imagePath;
    QString videoPath;
};

Result run(SeedContext &context);

} // namespace MediaSeed
