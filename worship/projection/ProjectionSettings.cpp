/*
 * Backs the style panel. It holds one theme config, gives QML the option lists and presets as
 * rows, and applies single-field edits. setConfig replaces the whole config, normalised by
 * panelStartConfig, and emits only changed. set edits one field through withStyleValue and emits
 * both changed and edited, so only the panel's own edits reach edited.
 */
#include "ProjectionSettings.h"

#include "CreativePresets.h"
#include "StylePanelRules.h"
#include "ThemeConfig.h"

#include <QJSValue>

using namespace marevo::worship;

namespace {

QVariantList rowsOf(const QList<StyleOption> &options)
{
    // Each option becomes a map with value and label keys for QML lists.
    QVariantList rows;
    for (const StyleOption &o : options)
        rows.append(QVariantMap {{QStringLiteral("value"), o.value}, {QStringLiteral("label"), o.label}});
    return rows;
}

// A config handed over from QML: a map, a script object, or nothing.
QJsonValue configValue(const QVariant &config)
{
    QVariant value = config;
    // A script object from QML arrives wrapped as a QJSValue and is unwrapped to a plain variant
    // first.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    // Anything but a map, such as a list, a string or null, becomes JSON null for
    // panelStartConfig.
    if (!value.isValid() || value.isNull() || value.metaType() != QMetaType::fromType<QVariantMap>())
        return QJsonValue::Null;
    return QJsonObject::fromVariantMap(value.toMap());
}

} // namespace

ProjectionSettings::ProjectionSettings(QObject *parent)
    : QObject(parent)
    , m_config(panelDefaultTheme())
{
}

void ProjectionSettings::setConfig(const QVariant &config)
{
    const QJsonObject next = panelStartConfig(configValue(config));
    // An equal result, such as the same theme pushed again, emits nothing.
    if (next == m_config)
        return;
    m_config = next;
    emit changed();
}

QVariant ProjectionSettings::shown(const char *field) const
{
    return shownStyleValue(m_config, QLatin1String(field));
}

QVariantList ProjectionSettings::backgroundTypes() const
{
    return rowsOf(backgroundTypeOptions());
}

QVariantList ProjectionSettings::fontFamilies() const
{
    return rowsOf(fontFamilyOptions());
}

QVariantList ProjectionSettings::textAligns() const
{
    return rowsOf(textAlignOptions());
}

QVariantList ProjectionSettings::logoPositions() const
{
    return rowsOf(logoPositionOptions());
}

QVariantList ProjectionSettings::textShadows() const
{
    return rowsOf(textShadowOptions());
}

QVariantList ProjectionSettings::presets() const
{
    QVariantList rows;
    for (const CreativePreset &p : creativePresets()) {
        rows.append(QVariantMap {{QStringLiteral("id"), p.id}, {QStringLiteral("name"), p.name},
            {QStringLiteral("text"), p.text}});
    }
    return rows;
}

int ProjectionSettings::selectedPreset() const
{
    return selectedPresetIndex(m_config);
}

QStringList ProjectionSettings::colourSwatches() const
{
    return marevo::worship::colourSwatches();
}

void ProjectionSettings::setAdvancedOpen(bool open)
{
    if (open == m_advancedOpen)
        return;
    m_advancedOpen = open;
    emit advancedOpenChanged();
}

void ProjectionSettings::set(const QString &field, const QVariant &value)
{
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    const std::optional<QJsonObject> next = withStyleValue(m_config, field, plain);
    // When withStyleValue gives no config, the edit is dropped without a signal.
    if (!next)
        return;
    // A slider reports every position it passes; one that lands where it was reports nothing.
    if (*next == m_config)
        return;
    m_config = *next;
    emit changed();
    emit edited(m_config.toVariantMap());
}
