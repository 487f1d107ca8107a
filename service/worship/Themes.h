#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Database;

// An organization's projection themes (table worship_themes): a name and the style the display
// window draws with, kept as the JSON object the projection screens read. A background picture or
// video of this service's own (a published file) is stored as its path and answered as a full
// address, so it keeps working whatever port the service listens on.
class Themes
{
public:
    struct Theme
    {
        QString name;
        bool isDefault = false;
        QJsonObject config;
    };

    // `baseUrl` gives the service's own address ("http://127.0.0.1:<port>") when answering.
    explicit Themes(Database &db, std::function<QString()> baseUrl = {});

    // Theme records (id, name, isDefault, config): the default first, then by name.
    QJsonArray list(const QString &organizationId);
    // The theme as a service list carries it (id, name, config), or none when the organization has
    // no such theme.
    std::optional<QJsonObject> find(const QString &organizationId, const QString &themeId);
    void create(const QString &id, const QString &organizationId, const Theme &theme, qint64 now);

    // The themes an organization starts with: "Clasico" (the default, the style the theme panel
    // starts from) and a few others built from the same fields.
    static QList<Theme> starterThemes();

private:
    QJsonObject configFrom(const QVariant &text) const;

    Database &m_db;
    std::function<QString()> m_baseUrl;
};
