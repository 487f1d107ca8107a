#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The style panel without a screen: which theme fields it edits, what it shows for a field the
// config lacks, and how a value moved or typed in the panel is stored (ranges, steps, scale).
namespace marevo::worship {

struct StyleField
{
    enum Kind { Choice, Colour, Text, Number, Flag };

    QString name;
    Kind kind = Text;
    // Shown when the config lacks the field, in the panel's own units.
    QVariant shownDefault;
    // Numbers: the range and step of the control, and how many shown units make one stored unit
    // (the opacity is shown 0 to 100 and stored 0 to 1).
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    double scale = 1;
    // Choices: the stored values accepted.
    QStringList choices;
};

// Every field the panel edits, in the panel's order.
const QList<StyleField> &styleFields();
const StyleField *styleField(const QString &name);

// The config the panel edits: the given object, or the panel default theme for anything else
// (null, undefined, not an object).
QJsonObject panelStartConfig(const QJsonValue &config);

// What the panel shows for a field: the stored value in the panel's units (numbers on their step,
// the opacity times 100), or the field's shown default when the config lacks it. Invalid for a
// field the panel does not edit.
QVariant shownStyleValue(const QJsonObject &config, const QString &field);

// The config with one field replaced by a value given in the panel's units: numbers limited to
// the range and put on the step, then stored in the config's units; every other field kept as it
// was. Nothing for a field the panel does not edit, a choice it does not offer, an empty colour
// or a value that is not a number.
std::optional<QJsonObject> withStyleValue(
    const QJsonObject &config, const QString &field, const QVariant &shown);

struct StyleOption
{
    QString value;
    QString label;
};
QList<StyleOption> backgroundTypeOptions();
QList<StyleOption> fontFamilyOptions();
QList<StyleOption> textAlignOptions();
QList<StyleOption> logoPositionOptions();
QList<StyleOption> textShadowOptions();

// The creative preset whose text equals the stored creative background exactly, else -1.
int selectedPresetIndex(const QJsonObject &config);

// Colours offered beside the typed value of a colour field.
QStringList colourSwatches();

} // namespace marevo::worship
