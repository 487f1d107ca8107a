#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The demo world's pictures, drawn when it is loaded (no text, so no fonts are needed): three
// projection backgrounds of 1920 × 1080 and the church's logo, a cross mark of 256 × 256 on a
// transparent background.
namespace DemoPictures {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int thumbnailWidth = 384;
constexpr int thumbnailHeight = 216;
constexpr int logoSize = 256;

// A sunrise behind layered mountain ridges.
QImage mountainSunrise();
// Rolling green fields under a morning sky, with a path and scattered flowers.
QImage field();
// A cross on a hill in a burst of warm light.
QImage crossInLight();
QImage logo();
// A thumbnail-sized poster for the demo video: a play mark over bands of colour like the test
// pattern the video shows.
QImage videoPoster();

// An encoded picture: its bytes, content type and file name extension.
struct Encoded
{
    QByteArray bytes;
    QString contentType;
    QString extension;
};
// JPEG when the image plugin is there, else PNG.
Encoded photo(const QImage &image);
Encoded png(const QImage &image);
// The picture scaled to the thumbnail size, encoded as photo() does.
Encoded thumbnail(const QImage &image);

} // namespace DemoPictures
