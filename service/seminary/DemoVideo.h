#pragma once

#include <QString>

// The demo world's video: a 60-second 1280×720 test pattern with a 440 Hz tone, made with ffmpeg
// (when installed) as an MP4 file and as an HLS stream of 4-second segments. Encoding takes a while,
// so the files are kept in a cache folder and copied from there: MAREVO_DEMO_MEDIA_CACHE, or the
// user's cache folder (marevo-service/demo-media) when the variable is not set; none when it is
// set and empty.
class DemoVideo
{
public:
    static constexpr int Seconds = 60;

    // Puts the MP4 as `mp4Folder`/video.mp4 and the stream as `hlsFolder`/index.m3u8 with its
    // segments. False, with the reason in `error`, when it cannot (no ffmpeg, a failed run).
    static bool make(const QString &mp4Folder, const QString &hlsFolder, QString *error);
    // The MP4 alone, as the file `mp4Path`.
    static bool makeFile(const QString &mp4Path, QString *error);
};
