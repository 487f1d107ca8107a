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
    QVariantList list;
    for (const ThemeRecord &theme : m_themes)
        list.append(theme.toJson().toVariantMap());
    return list;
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
    m_themes.clear();
    for (const QJsonValue &theme : themes)
        m_themes.append(ThemeRecord::fromJson(theme.toObject()));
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
    for (const ThemeRecord &theme : std::as_const(m_themes)) {
        if (theme.id != id)
            continue;
        m_chosen = true;
        m_selectedId = id;
        m_config = theme.config;
        emit changed();
        return;
    }
}

void DialogTheme::edit(const QVariant &config)
{
    m_config = QJsonObject::fromVariantMap(config.toMap());
    emit changed();
}
