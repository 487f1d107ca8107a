/*
 * Keeps the song dialog's preview theme. read fetches the organization's themes, and only the
 * newest request's answer is kept. It picks the starting theme only until choose has been called.
 * edit replaces the whole config without changing the selected id.
 */
#include "DialogTheme.h"

#include "ApiClient.h"

#include <QJsonArray>

using namespace marevo::worship;

DialogTheme::DialogTheme(QObject *parent)
    : QObject(parent)
    , m_config(panelDefaultTheme())
{
}

QVariantList DialogTheme::themes() const
{
    return themeRows(m_themes);
}

void DialogTheme::refresh()
{
    if (!m_organizationId.isEmpty())
        read();
}

QCoro::Task<> DialogTheme::read()
{
    const auto ticket = m_latest.next();
    const QString path = QStringLiteral("/api/organizations/%1/worship/themes").arg(m_organizationId);
    QJsonArray themes;
    try {
        themes = (co_await ApiClient::instance()->get(path)).toArray();
    } catch (...) {
        co_return;
    }
    if (!ticket)
        co_return;
    m_themes = themeRecords(themes);
    // Once the user has chosen a theme, later reads refresh the list but keep that choice and its
    // config.
    if (!m_chosen) {
        if (const auto start = startingTheme(m_themes)) {
            m_selectedId = start->id;
            m_config = start->config;
        }
    }
    emit changed();
}

void DialogTheme::choose(const QString &id)
{
    const ThemeRecord *theme = findTheme(m_themes, id);
    if (!theme)
        return;
    m_chosen = true;
    m_selectedId = id;
    m_config = theme->config;
    emit changed();
}

void DialogTheme::edit(const QVariant &config)
{
    // A value that is not a map gives an empty config.
    m_config = QJsonObject::fromVariantMap(config.toMap());
    emit changed();
}
