/*
 * Converts a Slide to and from a JSON object with one key per field. The four optional strings
 * count as present only when they are written as JSON strings. Required strings read as empty when
 * they are missing or hold another type.
 */
#include "Slide.h"

namespace marevo::worship {

namespace {

std::optional<QString> optionalString(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    // A key that is missing, null or not a string reads as absent, so a null never turns into an
    // empty subtitle.
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

} // namespace

QJsonObject Slide::toJson() const
{
    QJsonObject o {
        {QLatin1String("id"), id},
        {QLatin1String("itemId"), itemId},
        {QLatin1String("type"), type},
        {QLatin1String("title"), title},
        {QLatin1String("content"), content},
    };
    if (subtitle)
        o.insert(QLatin1String("subtitle"), *subtitle);
    if (sectionLabel)
        o.insert(QLatin1String("sectionLabel"), *sectionLabel);
    if (chords)
        o.insert(QLatin1String("chords"), *chords);
    if (musicalKey)
        o.insert(QLatin1String("musicalKey"), *musicalKey);
    return o;
}

Slide Slide::fromJson(const QJsonObject &o)
{
    Slide s;
    // Missing keys give empty strings instead of failing, so a partial object still yields a
    // Slide.
    s.id = o.value(QLatin1String("id")).toString();
    s.itemId = o.value(QLatin1String("itemId")).toString();
    s.type = o.value(QLatin1String("type")).toString();
    s.title = o.value(QLatin1String("title")).toString();
    s.content = o.value(QLatin1String("content")).toString();
    s.subtitle = optionalString(o, QLatin1String("subtitle"));
    s.sectionLabel = optionalString(o, QLatin1String("sectionLabel"));
    s.chords = optionalString(o, QLatin1String("chords"));
    s.musicalKey = optionalString(o, QLatin1String("musicalKey"));
    return s;
}

} // namespace marevo::worship
