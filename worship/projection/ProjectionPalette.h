#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The fixed colours of the projection surfaces. They are projected content, not interface
// tokens, so they do not follow the light and dark appearance.
class ProjectionPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor stageBackground READ stageBackground CONSTANT)
    Q_PROPERTY(QString stageGradient READ stageGradient CONSTANT)
    Q_PROPERTY(QColor stageText READ stageText CONSTANT)
    Q_PROPERTY(QColor stageAccent READ stageAccent CONSTANT)
    Q_PROPERTY(QColor stageKeyText READ stageKeyText CONSTANT)

public:
    static ProjectionPalette *instance();
    static ProjectionPalette *create(QQmlEngine *, QJSEngine *);

    static QColor black() { return QColor(0x00, 0x00, 0x00); }
    // The display's waiting text, drawn faint.
    static QColor white() { return QColor(0xff, 0xff, 0xff); }
    static QColor stageBackground() { return QColor(0x1c, 0x26, 0x11); }
    static QString stageGradient()
    {
        return QStringLiteral("radial-gradient(circle at 50% 25%, #3a4a24 0%, #283618 55%, #1c2611 100%)");
    }
    static QColor stageText() { return QColor(0xfe, 0xfa, 0xe0); }
    // Chords, the key pill and the waiting text.
    static QColor stageAccent() { return QColor(0xdd, 0xa1, 0x5e); }
    static QColor stageKeyText() { return QColor(0x28, 0x36, 0x18); }

private:
    explicit ProjectionPalette(QObject *parent = nullptr);
};
