#pragma once

#include "Slide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The three ways a list of slides is made: from a service list, from one song, from a passage.
namespace marevo::worship {

// Items of a service list in their order, as the service sends them.
QList<Slide> buildServiceSlides(const QJsonArray &items);

// One song record, for the quick-project screen.
QList<Slide> buildSongSlides(const QJsonObject &song);

// Verses are objects with `verse` (number) and `text`; only those from first to last are shown.
QList<Slide> buildPassageSlides(
    const QString &bookName, int chapter, int firstVerse, int lastVerse, const QJsonArray &verses);

// The label the quick-project builder shows for a section key (a shorter table than the song
// screens use; anything else shows as its key).
QString shortSectionLabel(const QString &key);

// Cuts a passage text before each verse number, never inside one; pieces trimmed, empty dropped.
QStringList splitVerses(const QString &text);

QJsonArray slidesToJson(const QList<Slide> &slides);

} // namespace marevo::worship
