/*
 * Base for the control screens: it owns a ProjectionContext, keeps the theme records and the
 * chosen id, and pushes the organization logo to the outputs. Themes reach the context through
 * takeThemes, chooseTheme or editTheme. The context's themeChanged is forwarded as
 * themeConfigChanged. The logo is sent at construction, on each organization change, and again
 * after a display opens.
 */
#include "ProjectionScreen.h"

#include "OrganizationContext.h"
#include "ProjectionContext.h"
#include "ProjectionWindows.h"

#include <QJsonObject>

using namespace marevo::worship;

ProjectionScreen::ProjectionScreen(QObject *parent)
    : PlanningScreen(parent)
    , m_context(new ProjectionContext(this))
{
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &ProjectionScreen::sendLogo);
    connect(m_context, &ProjectionContext::themeChanged, this, &ProjectionScreen::themeConfigChanged);
    sendLogo();
}

QVariantList ProjectionScreen::themes() const
{
    return themeRows(m_themes);
}

QVariant ProjectionScreen::themeConfig() const
{
    return m_context->theme();
}

void ProjectionScreen::setPanelOpen(bool open)
{
    if (open == m_panelOpen)
        return;
    m_panelOpen = open;
    emit panelOpenChanged();
}

void ProjectionScreen::takeThemes(
    const QJsonArray &themes, const std::optional<QJsonObject> &preferred, const QString &preferredId)
{
    m_themes = themeRecords(themes);
    // A given preferred config wins. If there is neither a preferred config nor a starting theme,
    // the theme and the chosen id stay as they were, but themesChanged still fires for the new
    // records.
    if (preferred) {
        m_context->setTheme(std::optional<QJsonObject>(*preferred));
        m_selectedThemeId = preferredId;
    } else if (const auto start = startingTheme(m_themes)) {
        m_context->setTheme(std::optional<QJsonObject>(start->config));
        m_selectedThemeId = start->id;
    }
    emit themesChanged();
}

void ProjectionScreen::chooseTheme(const QString &id)
{
    const ThemeRecord *theme = findTheme(m_themes, id);
    // An id that is not among the loaded records changes nothing.
    if (!theme)
        return;
    m_context->setTheme(std::optional<QJsonObject>(theme->config));
    m_selectedThemeId = id;
    emit themesChanged();
}

void ProjectionScreen::editTheme(const QVariant &config)
{
    // selectedThemeId is left unchanged by a whole-config edit.
    m_context->setTheme(config);
}

void ProjectionScreen::projected()
{
    m_context->resync();
    // A display opened after the screen missed the logo sent at its start.
    if (!m_sentLogo.isEmpty())
        m_context->sendLogo(m_sentLogo);
}

void ProjectionScreen::openStage()
{
    const QString error = ProjectionWindows::instance()->openStage();
    // An error equal to the last one emits nothing.
    if (error == m_windowError)
        return;
    m_windowError = error;
    emit windowErrorChanged();
}

bool ProjectionScreen::resultKey(ResultKey)
{
    return false;
}

// The outputs draw the organization's logo when a theme asks for it; it is sent whenever the
// current organization's logo changes, never as an empty address.
void ProjectionScreen::sendLogo()
{
    const QString url
        = OrganizationContext::instance()->currentOrg().value(QStringLiteral("logoUrl")).toString();
    // A later organization without a logo leaves the last sent one showing and in logoUrl.
    if (url.isEmpty() || url == m_sentLogo)
        return;
    m_sentLogo = url;
    m_context->sendLogo(url);
    emit logoUrlChanged();
}
