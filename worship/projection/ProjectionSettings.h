#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The style panel's state: the config being edited (the given one, or the panel default theme),
// each field as the panel shows it, and the option lists. `set` replaces one field and reports the
// whole new config; the panel only draws.
class ProjectionSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A theme config object, or null for the panel default theme.
    Q_PROPERTY(QVariant config READ config WRITE setConfig NOTIFY changed)

    Q_PROPERTY(QString backgroundType READ backgroundType NOTIFY changed)
    Q_PROPERTY(QString backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(QString gradientFrom READ gradientFrom NOTIFY changed)
    Q_PROPERTY(QString gradientTo READ gradientTo NOTIFY changed)
    Q_PROPERTY(QString creativeBackground READ creativeBackground NOTIFY changed)
    Q_PROPERTY(QString backgroundImageUrl READ backgroundImageUrl NOTIFY changed)
    Q_PROPERTY(QString backgroundVideoUrl READ backgroundVideoUrl NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(double fontWeight READ fontWeight NOTIFY changed)
    Q_PROPERTY(QString fontColor READ fontColor NOTIFY changed)
    Q_PROPERTY(QString textAlign READ textAlign NOTIFY changed)
    Q_PROPERTY(bool frameEnabled READ frameEnabled NOTIFY changed)
    Q_PROPERTY(QString frameColor READ frameColor NOTIFY changed)
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY changed)
    Q_PROPERTY(double frameInset READ frameInset NOTIFY changed)
    Q_PROPERTY(bool logoEnabled READ logoEnabled NOTIFY changed)
    Q_PROPERTY(QString logoPosition READ logoPosition NOTIFY changed)
    Q_PROPERTY(double logoSize READ logoSize NOTIFY changed)
    // 0 to 100; the config stores a hundredth of it.
    Q_PROPERTY(double logoOpacity READ logoOpacity NOTIFY changed)
    Q_PROPERTY(double lineHeight READ lineHeight NOTIFY changed)
    Q_PROPERTY(double padding READ padding NOTIFY changed)
    Q_PROPERTY(double referenceSize READ referenceSize NOTIFY changed)
    Q_PROPERTY(QString textShadow READ textShadow NOTIFY changed)

    // Rows of {value, label}.
    Q_PROPERTY(QVariantList backgroundTypes READ backgroundTypes CONSTANT)
    Q_PROPERTY(QVariantList fontFamilies READ fontFamilies CONSTANT)
    Q_PROPERTY(QVariantList textAligns READ textAligns CONSTANT)
    Q_PROPERTY(QVariantList logoPositions READ logoPositions CONSTANT)
    Q_PROPERTY(QVariantList textShadows READ textShadows CONSTANT)
    // Rows of {id, name, text}, and the row whose text the config holds exactly (else -1).
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(int selectedPreset READ selectedPreset NOTIFY changed)
    Q_PROPERTY(QStringList colourSwatches READ colourSwatches CONSTANT)
    // The "Avanzado" section starts folded.
    Q_PROPERTY(bool advancedOpen READ advancedOpen WRITE setAdvancedOpen NOTIFY advancedOpenChanged)

public:
    explicit ProjectionSettings(QObject *parent = nullptr);

    QVariant config() const { return m_config.toVariantMap(); }
    void setConfig(const QVariant &config);
    QJsonObject configObject() const { return m_config; }

    QString backgroundType() const { return shownText("backgroundType"); }
    QString backgroundColor() const { return shownText("backgroundColor"); }
    QString gradientFrom() const { return shownText("gradientFrom"); }
    QString gradientTo() const { return shownText("gradientTo"); }
    QString creativeBackground() const { return shownText("creativeBackground"); }
    QString backgroundImageUrl() const { return shownText("backgroundImageUrl"); }
    QString backgroundVideoUrl() const { return shownText("backgroundVideoUrl"); }
    QString fontFamily() const { return shownText("fontFamily"); }
    double fontSize() const { return shownNumber("fontSize"); }
    double fontWeight() const { return shownNumber("fontWeight"); }
    QString fontColor() const { return shownText("fontColor"); }
    QString textAlign() const { return shownText("textAlign"); }
    bool frameEnabled() const { return shown("frameEnabled").toBool(); }
    QString frameColor() const { return shownText("frameColor"); }
    double frameWidth() const { return shownNumber("frameWidth"); }
    double frameInset() const { return shownNumber("frameInset"); }
    bool logoEnabled() const { return shown("logoEnabled").toBool(); }
    QString logoPosition() const { return shownText("logoPosition"); }
    double logoSize() const { return shownNumber("logoSize"); }
    double logoOpacity() const { return shownNumber("logoOpacity"); }
    double lineHeight() const { return shownNumber("lineHeight"); }
    double padding() const { return shownNumber("padding"); }
    double referenceSize() const { return shownNumber("referenceSize"); }
    QString textShadow() const { return shownText("textShadow"); }

    QVariantList backgroundTypes() const;
    QVariantList fontFamilies() const;
    QVariantList textAligns() const;
    QVariantList logoPositions() const;
    QVariantList textShadows() const;
    QVariantList presets() const;
    int selectedPreset() const;
    QStringList colourSwatches() const;

    bool advancedOpen() const { return m_advancedOpen; }
    void setAdvancedOpen(bool open);

    // Replaces one field with a value in the panel's units and reports the whole new config; a
    // field the panel does not edit, or a value it refuses, changes nothing.
    Q_INVOKABLE void set(const QString &field, const QVariant &value);

signals:
    void changed();
    void advancedOpenChanged();
    void edited(const QVariant &config);

private:
    QVariant shown(const char *field) const;
    QString shownText(const char *field) const { return shown(field).toString(); }
    double shownNumber(const char *field) const { return shown(field).toDouble(); }

    QJsonObject m_config;
    bool m_advancedOpen = false;
};
