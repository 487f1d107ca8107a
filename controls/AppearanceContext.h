#pragma once

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The display preferences: light or dark theme and the root text size, kept in `marevo-appearance`.
class AppearanceContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(QString fontSize READ fontSize WRITE setFontSize NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(int rootSize READ rootSize NOTIFY changed)

public:
    static AppearanceContext *instance();
    static AppearanceContext *create(QQmlEngine *, QJSEngine *);

    QString theme() const { return m_theme; }
    QString fontSize() const { return m_fontSize; }
    bool isDark() const { return m_theme == u"dark"; }
    // 14, 16 or 18 px for small, normal and large.
    int rootSize() const;

    Q_INVOKABLE void setTheme(const QString &theme);
    Q_INVOKABLE void setFontSize(const QString &fontSize);

    // Reads the stored preferences again (the defaults overlaid with what is stored).
    void load();

signals:
    void changed();

private:
    explicit AppearanceContext(QObject *parent = nullptr);
    void save() const;

    QString m_theme = QStringLiteral("light");
    QString m_fontSize = QStringLiteral("normal");
    // What was stored, fields this version does not know included: they are written back as found.
    QJsonObject m_stored;
};
