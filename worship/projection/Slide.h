#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace marevo::worship {

// One projectable unit; plain data that travels whole in projection messages.
struct Slide
{
    QString id;
    QString itemId;
    QString type; // "song", "bible", "blank" or "custom"
    QString title;
    QString content;
    std::optional<QString> subtitle;
    std::optional<QString> sectionLabel;
    std::optional<QString> chords;
    std::optional<QString> musicalKey;

    // Optional fields are written only when present.
    QJsonObject toJson() const;
    static Slide fromJson(const QJsonObject &object);

    bool operator==(const Slide &) const = default;
};

} // namespace marevo::worship
