/*
 * Holds the table of fields the style panel edits and converts values between a stored theme
 * config and what the panel shows. styleFields builds the table once from small builders, and
 * styleField looks a field up in it by name. shownStyleValue reads a config value into panel
 * units. withStyleValue writes one back through onStep and the field's scale, and returns a
 * changed copy of the config. The option lists feed the choice fields, so a choice is accepted
 * only if its list offers that exact value.
 */
#include "StylePanelRules.h"

#include "CreativePresets.h"
#include "ThemeConfig.h"

#include <algorithm>
#include <cmath>

namespace marevo::worship {

namespace {

// These strings are the stored textShadow values themselves. kMediumShadow is character for
// character the textShadow of both default themes in ThemeConfig, so a default theme shows as the
// "Media" choice.
const QString kNoShadow = QStringLiteral("none");
const QString kSoftShadow = QStringLiteral("1px 1px 4px rgba(0,0,0,0.5)");
const QString kMediumShadow = QStringLiteral("2px 2px 8px rgba(0,0,0,0.8)");
const QString kStrongShadow = QStringLiteral("3px 3px 12px rgba(0,0,0,1)");

QStringList valuesOf(const QList<StyleOption> &options)
{
    QStringList values;
    for (const StyleOption &o : options)
        values.append(o.value);
    return values;
}

StyleField choice(const char *name, const QString &shown, const QList<StyleOption> &options)
{
    StyleField f;
    f.name = QLatin1String(name);
    f.kind = StyleField::Choice;
    f.shownDefault = shown;
    // Only the values are kept for checking; the labels are for display alone.
    f.choices = valuesOf(options);
    return f;
}

StyleField colour(const char *name, const char *shown)
{
    StyleField f;
    f.name = QLatin1String(name);
    f.kind = StyleField::Colour;
    f.shownDefault = QString::fromLatin1(shown);
    return f;
}

StyleField text(const char *name)
{
    StyleField f;
    f.name = QLatin1String(name);
    f.kind = StyleField::Text;
    f.shownDefault = QString();
    return f;
}

StyleField number(
    const char *name, double shown, double minimum, double maximum, double step = 1, double scale = 1)
{
    StyleField f;
    f.name = QLatin1String(name);
    f.kind = StyleField::Number;
    // shownDefault is in panel units, so logoOpacity's default of 70 is on the 0 to 100 scale.
    f.shownDefault = shown;
    f.minimum = minimum;
    f.maximum = maximum;
    f.step = step;
    f.scale = scale;
    return f;
}

StyleField flag(const char *name)
{
    StyleField f;
    f.name = QLatin1String(name);
    f.kind = StyleField::Flag;
    f.shownDefault = false;
    return f;
}

// Decimal places of a step (1 for 0.1, 0 for 1 or 100): values are rounded there, so a slider's
// 0.8 + 4 x 0.1 is stored as 1.2 and not as 1.2000000000000002.
int decimalsOf(double step)
{
    // Worked steps: for 0.1, 0.1 is not whole at 0 places, but 1.0 is at 1 place, so the result is
    // 1. For 100 the result is 0 at once. A step that never becomes whole stops at 6.
    int decimals = 0;
    while (decimals < 6
        && std::abs(step * std::pow(10, decimals) - std::round(step * std::pow(10, decimals))) > 1e-9)
        ++decimals;
    return decimals;
}

double roundTo(double value, int decimals)
{
    const double factor = std::pow(10, decimals);
    // For example, roundTo(1.2000000000000002, 1) is round(12.000000000000002) / 10 = 1.2.
    return std::round(value * factor) / factor;
}

// A shown value limited to the field's range and put on its step, counted in whole steps from
// the minimum so no float noise builds up.
double onStep(const StyleField &f, double shown)
{
    const int decimals = decimalsOf(f.step);
    const double factor = std::pow(10, decimals);
    const double value = std::clamp(shown, f.minimum, f.maximum);
    // For lineHeight (min 0.8, step 0.1) and a shown 1.23: steps = round(4.3) = 4, units = 8 + 4 x
    // 1 = 12, result 1.2. For fontWeight 650: steps = round(3.5) = 4, units = 300 + 400 = 700.
    const double steps = std::round((value - f.minimum) / f.step);
    const double units = std::round(f.minimum * factor) + steps * std::round(f.step * factor);
    // Rounding to the nearest step can land one step past a maximum that is not on the step grid;
    // the min keeps the result within range.
    return std::min(units, std::round(f.maximum * factor)) / factor;
}

} // namespace

// The table is built on the first call and lives for the rest of the program, which is what lets
// styleField return pointers into it.
const QList<StyleField> &styleFields()
{
    // Without a shown value of their own, the type fields show the panel default theme's values,
    // since that is what a new theme starts from; padding and shadow show what the display draws
    // without them (none).
    static const QList<StyleField> fields {
        choice("backgroundType", QStringLiteral("solid"), backgroundTypeOptions()),
        colour("backgroundColor", "#000000"),
        colour("gradientFrom", "#0f0c29"),
        colour("gradientTo", "#302b63"),
        text("creativeBackground"),
        text("backgroundImageUrl"),
        text("backgroundVideoUrl"),
        choice("fontFamily", QStringLiteral("Lora"), fontFamilyOptions()),
        number("fontSize", 56, 24, 120),
        number("fontWeight", 700, 300, 900, 100),
        colour("fontColor", "#ffffff"),
        choice("textAlign", QStringLiteral("center"), textAlignOptions()),
        flag("frameEnabled"),
        colour("frameColor", "#ffffff"),
        number("frameWidth", 2, 1, 20),
        number("frameInset", 20, 0, 80),
        flag("logoEnabled"),
        choice("logoPosition", QStringLiteral("bottom-right"), logoPositionOptions()),
        number("logoSize", 60, 30, 150),
        number("logoOpacity", 70, 0, 100, 1, 100),
        number("lineHeight", 1.4, 0.8, 3, 0.1),
        number("padding", 0, 0, 150),
        number("referenceSize", 28, 12, 60),
        choice("textShadow", kNoShadow, textShadowOptions()),
    };
    return fields;
}

const StyleField *styleField(const QString &name)
{
    // Linear search by exact name; unknown names give null, which both callers below treat as a
    // refusal.
    for (const StyleField &f : styleFields()) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

QJsonObject panelStartConfig(const QJsonValue &config)
{
    // Anything that is not an object is replaced by the whole panel default, not merged with it.
    return config.isObject() ? config.toObject() : panelDefaultTheme();
}

QVariant shownStyleValue(const QJsonObject &config, const QString &field)
{
    const StyleField *f = styleField(field);
    if (!f)
        return {};
    // A missing key reads as undefined, which fails every type test below and falls back to the
    // shown default.
    const QJsonValue stored = config.value(field);
    switch (f->kind) {
    case StyleField::Number:
        // A number stored as a string counts as missing and shows the default.
        if (!stored.isDouble())
            return f->shownDefault;
        // Only scaled and rounded here, never clamped, so a stored value outside the range shows
        // as it is. For opacity, 0.7 x 100 rounds at 0 places to 70.
        return roundTo(stored.toDouble() * f->scale, decimalsOf(f->step));
    case StyleField::Flag:
        return stored.isBool() ? stored.toBool() : f->shownDefault;
    case StyleField::Choice:
    case StyleField::Colour:
        // An empty string counts as missing here. A stored choice that the option list lacks still
        // shows as stored.
        return stored.isString() && !stored.toString().isEmpty() ? stored.toString() : f->shownDefault;
    case StyleField::Text:
        // Text fields keep an empty string as a real value rather than falling back.
        return stored.isString() ? stored.toString() : f->shownDefault;
    }
    return {};
}

std::optional<QJsonObject> withStyleValue(
    const QJsonObject &config, const QString &field, const QVariant &shown)
{
    const StyleField *f = styleField(field);
    // A null or invalid variant, such as QML null or undefined, is refused, and the caller keeps
    // its config unchanged.
    if (!f || !shown.isValid() || shown.isNull())
        return std::nullopt;
    // The edit goes into a copy; on refusal the copy is discarded and the caller's object is never
    // touched.
    QJsonObject next = config;
    switch (f->kind) {
    case StyleField::Number: {
        bool ok = false;
        // QVariant conversion also accepts numeric strings such as "56", so typed text works; text
        // such as "big" sets ok to false.
        const double value = shown.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        const double stepped = onStep(*f, value);
        // A shown opacity of 70 is stored as 0.7. With a scale of 1 the stepped value is stored
        // without a division.
        next.insert(field, f->scale == 1 ? stepped : stepped / f->scale);
        break;
    }
    case StyleField::Flag:
        // Flags are never refused; any variant is read as true or false.
        next.insert(field, shown.toBool());
        break;
    case StyleField::Choice:
        // The match is exact and case-sensitive against values, not labels: "center" is accepted,
        // "Centro" is refused.
        if (!f->choices.contains(shown.toString()))
            return std::nullopt;
        next.insert(field, shown.toString());
        break;
    case StyleField::Colour: {
        // The colour's format is not checked; any non-empty trimmed text is stored.
        const QString value = shown.toString().trimmed();
        if (value.isEmpty())
            return std::nullopt;
        next.insert(field, value);
        break;
    }
    case StyleField::Text:
        // Unlike a colour, a text field may be stored empty, which clears an image or video URL.
        next.insert(field, shown.toString().trimmed());
        break;
    }
    return next;
}

QList<StyleOption> backgroundTypeOptions()
{
    // The first string is the stored value and the second is the label shown in the panel.
    return {{QStringLiteral("solid"), QStringLiteral("Solido")},
        {QStringLiteral("gradient"), QStringLiteral("Gradiente")},
        {QStringLiteral("creative"), QStringLiteral("Creativo")},
        {QStringLiteral("image"), QStringLiteral("Imagen")},
        {QStringLiteral("video"), QStringLiteral("Video")}};
}

QList<StyleOption> fontFamilyOptions()
{
    QList<StyleOption> options;
    // Font family names serve as both the stored value and the label.
    for (const char *family : {"Lora", "Source Sans 3", "Georgia", "Arial"})
        options.append({QString::fromLatin1(family), QString::fromLatin1(family)});
    return options;
}

QList<StyleOption> textAlignOptions()
{
    return {{QStringLiteral("left"), QStringLiteral("Izquierda")},
        {QStringLiteral("center"), QStringLiteral("Centro")},
        {QStringLiteral("right"), QStringLiteral("Derecha")}};
}

QList<StyleOption> logoPositionOptions()
{
    return {{QStringLiteral("top-left"), QStringLiteral("Superior izquierda")},
        {QStringLiteral("top-right"), QStringLiteral("Superior derecha")},
        {QStringLiteral("bottom-left"), QStringLiteral("Inferior izquierda")},
        {QStringLiteral("bottom-right"), QStringLiteral("Inferior derecha")}};
}

QList<StyleOption> textShadowOptions()
{
    return {{kNoShadow, QStringLiteral("Sin sombra")}, {kSoftShadow, QStringLiteral("Suave")},
        {kMediumShadow, QStringLiteral("Media")}, {kStrongShadow, QStringLiteral("Fuerte")}};
}

int selectedPresetIndex(const QJsonObject &config)
{
    // A missing or non-string value selects no preset.
    const QJsonValue stored = config.value(QLatin1String("creativeBackground"));
    if (!stored.isString())
        return -1;
    const QList<CreativePreset> &presets = creativePresets();
    for (int i = 0; i < presets.size(); ++i) {
        // The comparison is exact, so even one changed space gives -1; if two presets share a
        // text, the first wins.
        if (presets.at(i).text == stored.toString())
            return i;
    }
    return -1;
}

QStringList colourSwatches()
{
    // Offered only as quick picks; withStyleValue accepts any non-empty colour, on the list or
    // not.
    return {QStringLiteral("#ffffff"), QStringLiteral("#fefae0"), QStringLiteral("#dda15e"),
        QStringLiteral("#fbbf24"), QStringLiteral("#dc2626"), QStringLiteral("#2563eb"),
        QStringLiteral("#059669"), QStringLiteral("#283618"), QStringLiteral("#302b63"),
        QStringLiteral("#1a1a2e"), QStringLiteral("#0f0c29"), QStringLiteral("#000000")};
}

} // namespace marevo::worship
