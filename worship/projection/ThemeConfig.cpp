/*
 * Builds the two default theme configs from one template that differs only in background colour,
 * font family and weight. Converts theme records between JSON objects, C++ records and the variant
 * maps QML reads. startingTheme picks the record an editor opens with. themeRecords and findTheme
 * parse and search a theme list as the service sends it.
 */
#include "ThemeConfig.h"

namespace marevo::worship {

namespace {

QJsonObject defaultTheme(const char *background, const char *family, int weight)
{
    // Only these keys are set. Gradient, frame, logo and background URLs stay absent, and the
    // style panel shows its own field defaults for them.
    return QJsonObject {
        {QLatin1String("backgroundType"), QStringLiteral("solid")},
        {QLatin1String("backgroundColor"), QString::fromLatin1(background)},
        {QLatin1String("fontFamily"), QString::fromLatin1(family)},
        {QLatin1String("fontSize"), 56},
        {QLatin1String("fontColor"), QStringLiteral("#ffffff")},
        {QLatin1String("fontWeight"), weight},
        {QLatin1String("textAlign"), QStringLiteral("center")},
        {QLatin1String("textShadow"), QStringLiteral("2px 2px 8px rgba(0,0,0,0.8)")},
        {QLatin1String("lineHeight"), 1.4},
        {QLatin1String("padding"), 60},
        {QLatin1String("referenceSize"), 28},
    };
}

} // namespace

QJsonObject panelDefaultTheme()
{
    // Lora and weight 700 are also the shown defaults of fontFamily and fontWeight in the style
    // field table.
    return defaultTheme("#1a1a2e", "Lora", 700);
}

QJsonObject rendererDefaultTheme()
{
    return defaultTheme("#000000", "Source Sans 3", 600);
}

ThemeRecord ThemeRecord::fromJson(const QJsonObject &o)
{
    ThemeRecord r;
    // Missing or wrongly typed keys become an empty string, false or an empty object; the parse
    // never fails.
    r.id = o.value(QLatin1String("id")).toString();
    r.name = o.value(QLatin1String("name")).toString();
    r.isDefault = o.value(QLatin1String("isDefault")).toBool();
    r.config = o.value(QLatin1String("config")).toObject();
    return r;
}

QJsonObject ThemeRecord::toJson() const
{
    return QJsonObject {{QLatin1String("id"), id}, {QLatin1String("name"), name},
        {QLatin1String("isDefault"), isDefault}, {QLatin1String("config"), config}};
}

std::optional<ThemeRecord> startingTheme(const QList<ThemeRecord> &themes)
{
    for (const ThemeRecord &t : themes) {
        // The name test is exact and case-sensitive; the first record named that way wins.
        if (t.name == u"Clasico")
            return t;
    }
    if (themes.isEmpty())
        return std::nullopt;
    return themes.first();
}

std::optional<ThemeRecord> startingTheme(const QJsonArray &themes)
{
    // The same rule is applied after parsing, so non-object entries take part as empty records.
    return startingTheme(themeRecords(themes));
}

QList<ThemeRecord> themeRecords(const QJsonArray &themes)
{
    QList<ThemeRecord> records;
    for (const QJsonValue &v : themes)
        records.append(ThemeRecord::fromJson(v.toObject()));
    return records;
}

QVariantList themeRows(const QList<ThemeRecord> &themes)
{
    QVariantList rows;
    for (const ThemeRecord &theme : themes)
        rows.append(theme.toJson().toVariantMap());
    return rows;
}

// The pointer refers into the caller's list and is valid only while that list is neither changed
// nor destroyed; with duplicate ids the first record wins.
const ThemeRecord *findTheme(const QList<ThemeRecord> &themes, const QString &id)
{
    for (const ThemeRecord &theme : themes) {
        if (theme.id == id)
            return &theme;
    }
    return nullptr;
}

} // namespace marevo::worship
