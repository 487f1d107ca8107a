#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

// Projection themes: the config that styles the display window and the record it is saved under.
namespace marevo::worship {

// What the style panel, the theme editor and the song dialog start from.
QJsonObject panelDefaultTheme();
// What the display renderer draws with when it has been given no theme at all.
QJsonObject rendererDefaultTheme();

struct ThemeRecord
{
    QString id;
    QString name;
    bool isDefault = false;
    QJsonObject config;

    static ThemeRecord fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

// The theme records of a theme list as the service sends it.
QList<ThemeRecord> themeRecords(const QJsonArray &themes);
// The records as QML reads them: [{id, name, isDefault, config}].
QVariantList themeRows(const QList<ThemeRecord> &themes);
// The record with that id, or null.
const ThemeRecord *findTheme(const QList<ThemeRecord> &themes, const QString &id);

// The theme named exactly "Clasico", else the first one; none for an empty list.
std::optional<ThemeRecord> startingTheme(const QList<ThemeRecord> &themes);
std::optional<ThemeRecord> startingTheme(const QJsonArray &themes);

} // namespace marevo::worship
