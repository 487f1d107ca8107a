/*
 * Turns JSON objects from the planning service into the display rows declared in
 * PlanningRecords.h, one static fromJson per row type. Dates pass through planningDayText, which
 * uses calendarDay and the Formats weekday text. Item labels, icons, titles and song counts come
 * from the PlanningRules helpers. Missing or mistyped keys give empty strings or zero through the
 * QJsonValue conversions rather than failing, so every object yields a row.
 */
#include "PlanningRecords.h"

#include "Formats.h"
#include "LyricText.h"
#include "PlanningRules.h"

#include <QJsonValue>

using namespace marevo::worship::planning;

QString planningDayText(const QJsonValue &iso)
{
    // A missing date, a null, a non-string value or unreadable text all reach calendarDay as text
    // it cannot read, so the day is invalid and "Sin fecha" is shown.
    const QDate day = calendarDay(iso.toString());
    return day.isValid() ? Formats::dayWithWeekday(day) : QStringLiteral("Sin fecha");
}

ServiceListRow ServiceListRow::fromJson(const QJsonObject &json)
{
    ServiceListRow row;
    row.id = json.value(u"id").toString();
    row.title = json.value(u"title").toString();
    row.dateText = planningDayText(json.value(u"date"));
    // A missing or null theme converts to an empty object, so the name stays empty as the header
    // promises.
    row.themeName = json.value(u"theme").toObject().value(u"name").toString();
    row.notes = json.value(u"notes").toString();
    return row;
}

ServiceItemRow ServiceItemRow::fromJson(const QJsonObject &json, int number)
{
    ServiceItemRow row;
    row.id = json.value(u"id").toString();
    row.type = json.value(u"type").toString();
    row.title = itemTitle(json);
    // Only song items carry an author; other types keep it empty.
    if (row.type == u"song")
        row.author = json.value(u"song").toObject().value(u"author").toString();
    row.badge = itemBadgeLabel(row.type);
    row.icon = itemIcon(row.type);
    row.number = number;
    return row;
}

PlaylistRow PlaylistRow::fromJson(const QJsonObject &json)
{
    PlaylistRow row;
    row.id = json.value(u"id").toString();
    row.title = json.value(u"title").toString();
    row.dateText = planningDayText(json.value(u"serviceDate"));
    // A missing count reads as 0 and shows as "0 cantos".
    row.countText = songCountText(json.value(u"songCount").toInt());
    row.description = json.value(u"description").toString();
    return row;
}

PlaylistEntryRow PlaylistEntryRow::fromJson(const QJsonObject &json)
{
    PlaylistEntryRow row;
    row.id = json.value(u"id").toString();
    const QJsonObject song = json.value(u"song").toObject();
    row.songId = song.value(u"id").toString();
    // A deleted song arrives as a missing or null object, so songId stays empty and the
    // placeholder title is used.
    row.title = song.isEmpty() ? QStringLiteral("Canto eliminado") : song.value(u"title").toString();
    row.author = song.value(u"author").toString();
    // A missing tempo reads as 0 and leaves tempoText empty; 'g' with 10 digits prints 92 as "92"
    // and 92.5 as "92.5".
    const double tempo = song.value(u"tempo").toDouble();
    if (tempo > 0)
        row.tempoText = QString::number(tempo, 'g', 10) + QStringLiteral(" BPM");
    row.musicalKey = json.value(u"musicalKey").toString();
    row.songKey = song.value(u"musicalKey").toString();
    row.keyText = row.musicalKey.isEmpty() ? row.songKey : row.musicalKey;
    row.notes = json.value(u"notes").toString();
    return row;
}

SongResultRow SongResultRow::fromJson(const QJsonObject &json)
{
    const QString category = json.value(u"category").toString();
    // The label lookup is skipped for an empty category, so rows without one show no label.
    return {json.value(u"id").toString(), json.value(u"title").toString(), json.value(u"author").toString(),
        category, category.isEmpty() ? QString() : marevo::worship::categoryLabel(category)};
}
