#pragma once

#include "PlanningScreen.h"
#include "ProjectionKeys.h"
#include "ThemeConfig.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ProjectionContext;

// What both control screens share: their own projection state, the organization's themes with the
// chosen one, the style panel's switch, the organization logo sent to the output windows, and the
// output windows themselves. Nothing here is saved to the service.
class ProjectionScreen : public PlanningScreen
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(ProjectionContext *context READ context CONSTANT)
    Q_PROPERTY(QVariantList themes READ themes NOTIFY themesChanged)
    Q_PROPERTY(QString selectedThemeId READ selectedThemeId NOTIFY themesChanged)
    Q_PROPERTY(QVariant themeConfig READ themeConfig NOTIFY themeConfigChanged)
    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen NOTIFY panelOpenChanged)
    Q_PROPERTY(QString windowError READ windowError NOTIFY windowErrorChanged)
    // The organization's logo, for the live preview.
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY logoUrlChanged)

public:
    explicit ProjectionScreen(QObject *parent = nullptr);

    ProjectionContext *context() const { return m_context; }
    QVariantList themes() const;
    QString selectedThemeId() const { return m_selectedThemeId; }
    QVariant themeConfig() const;
    bool panelOpen() const { return m_panelOpen; }
    void setPanelOpen(bool open);
    QString windowError() const { return m_windowError; }
    QString logoUrl() const { return m_sentLogo; }

    // The theme chooser: its config goes to the outputs.
    Q_INVOKABLE void chooseTheme(const QString &id);
    // The style panel: a whole config, straight to the outputs.
    Q_INVOKABLE void editTheme(const QVariant &config);
    // The screen picker opened the display: bring it up to date.
    Q_INVOKABLE void projected();
    Q_INVOKABLE void openStage();

    // A key the result list claims (quick-project screen); false when the screen has none.
    virtual bool resultKey(marevo::worship::ResultKey key);

signals:
    void themesChanged();
    void themeConfigChanged();
    void panelOpenChanged();
    void windowErrorChanged();
    void logoUrlChanged();

protected:
    // Keeps the loaded themes and applies the starting one (`preferred` first when it is given).
    void takeThemes(const QJsonArray &themes, const std::optional<QJsonObject> &preferred = std::nullopt,
        const QString &preferredId = {});
    QList<marevo::worship::ThemeRecord> m_themes;

private:
    void sendLogo();

    ProjectionContext *m_context;
    QString m_selectedThemeId;
    bool m_panelOpen = false;
    QString m_windowError;
    QString m_sentLogo;
};
