/*
 * Reads and writes one organization's rows of worship_themes, turning the stored JSON text back
 * into an object on the way out. list and find both pass each config through configFrom. When a
 * base-URL function was given, configFrom turns background image and video paths that start with
 * "/" into full addresses at answer time. create stores the config as compact JSON, with the
 * creation and update times both set to `now`. starterThemes builds one full classic style and
 * derives each other theme from it by overwriting a handful of fields.
 */
#include "Themes.h"

#include "db/Database.h"

#include <QJsonDocument>

Themes::Themes(Database &db, std::function<QString()> baseUrl)
    : m_db(db)
    , m_baseUrl(std::move(baseUrl))
{
}

QJsonObject Themes::configFrom(const QVariant &text) const
{
    // Text that is null, not valid JSON or not a JSON object yields an empty QJsonObject, so a
    // theme with a broken config is still listed, just with no style fields.
    QJsonObject config = QJsonDocument::fromJson(text.toString().toUtf8()).object();
    // With no base-URL function, paths are answered exactly as stored.
    if (!m_baseUrl)
        return config;
    // Only these two keys are rewritten, and only when the value starts with "/": "/media/a.jpg"
    // becomes baseUrl() + "/media/a.jpg", while a full address or an empty value is left
    // unchanged. baseUrl() is called on each answer, so a changed port shows up without rewriting
    // stored rows.
    for (const QString key : {QStringLiteral("backgroundImageUrl"), QStringLiteral("backgroundVideoUrl")}) {
        const QString address = config.value(key).toString();
        if (address.startsWith(u'/'))
            config.insert(key, m_baseUrl() + address);
    }
    return config;
}

QJsonArray Themes::list(const QString &organizationId)
{
    // is_default DESC puts the default theme first. Names then sort case-insensitively through the
    // database dialect, and id breaks ties so two themes with the same name keep a stable order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, name, is_default, config FROM worship_themes"
                                           " WHERE organization_id = ? ORDER BY is_default DESC, ")
            + m_db.dialect().caseInsensitive(QStringLiteral("name")) + QStringLiteral(", id"),
        {organizationId});
    QJsonArray themes;
    while (q.next()) {
        // is_default is read as an integer because create writes it as 1 or 0; any nonzero value
        // counts as default.
        themes.append(QJsonObject {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("isDefault"), q.value(2).toInt() != 0},
            {QStringLiteral("config"), configFrom(q.value(3))}});
    }
    return themes;
}

std::optional<QJsonObject> Themes::find(const QString &organizationId, const QString &themeId)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT name, config FROM worship_themes WHERE id = ? AND organization_id = ?"),
        {themeId, organizationId});
    // The id must also belong to the given organization, so another organization's theme id
    // answers nullopt just like an unknown one.
    if (!q.next())
        return std::nullopt;
    return QJsonObject {{QStringLiteral("id"), themeId}, {QStringLiteral("name"), q.value(0).toString()},
        {QStringLiteral("config"), configFrom(q.value(1))}};
}

void Themes::create(const QString &id, const QString &organizationId, const Theme &theme, qint64 now)
{
    // created_at and updated_at both take `now`, so a new theme reads as never edited.
    m_db.exec(QStringLiteral("INSERT INTO worship_themes (id, organization_id, name, is_default, config,"
                             " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, organizationId, theme.name, theme.isDefault ? 1 : 0,
            QString::fromUtf8(QJsonDocument(theme.config).toJson(QJsonDocument::Compact)), now, now});
}

QList<Themes::Theme> Themes::starterThemes()
{
    const QString shadow = QStringLiteral("2px 2px 8px rgba(0,0,0,0.8)");
    // The style the theme panel starts from; the others change a few of its fields.
    const QJsonObject classic {{QStringLiteral("backgroundType"), QStringLiteral("solid")},
        {QStringLiteral("backgroundColor"), QStringLiteral("#1a1a2e")},
        {QStringLiteral("fontFamily"), QStringLiteral("Lora")}, {QStringLiteral("fontSize"), 56},
        {QStringLiteral("fontColor"), QStringLiteral("#ffffff")}, {QStringLiteral("fontWeight"), 700},
        {QStringLiteral("textAlign"), QStringLiteral("center")}, {QStringLiteral("textShadow"), shadow},
        {QStringLiteral("lineHeight"), 1.4}, {QStringLiteral("padding"), 60},
        {QStringLiteral("referenceSize"), 28}};
    // Each variant starts from a full copy of classic, so any key it doesn't mention keeps the
    // classic value. Keys classic lacks, such as the gradient or frame fields, are simply added.
    const auto changed = [&classic](const QJsonObject &changes) {
        QJsonObject config = classic;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            config.insert(it.key(), it.value());
        return config;
    };
    // Only "Clasico" is marked as the default here; every other starter theme passes false.
    return {
        {QStringLiteral("Clasico"), true, classic},
        {QStringLiteral("Alto contraste"), false,
            changed({{QStringLiteral("backgroundColor"), QStringLiteral("#000000")},
                {QStringLiteral("fontFamily"), QStringLiteral("Source Sans 3")},
                {QStringLiteral("fontWeight"), 600}})},
        {QStringLiteral("Amanecer"), false,
            changed({{QStringLiteral("backgroundType"), QStringLiteral("gradient")},
                {QStringLiteral("gradientFrom"), QStringLiteral("#2d1040")},
                {QStringLiteral("gradientTo"), QStringLiteral("#1a0a08")},
                {QStringLiteral("gradientDirection"), QStringLiteral("to bottom")},
                {QStringLiteral("fontFamily"), QStringLiteral("Georgia")}, {QStringLiteral("fontSize"), 52},
                {QStringLiteral("fontWeight"), 600}})},
        {QStringLiteral("Pergamino"), false,
            changed({{QStringLiteral("backgroundColor"), QStringLiteral("#f4ecd8")},
                {QStringLiteral("fontColor"), QStringLiteral("#2b2118")},
                {QStringLiteral("textShadow"), QStringLiteral("none")},
                {QStringLiteral("textAlign"), QStringLiteral("left")}, {QStringLiteral("padding"), 90},
                {QStringLiteral("frameEnabled"), true},
                {QStringLiteral("frameColor"), QStringLiteral("rgba(43,33,24,0.35)")},
                {QStringLiteral("frameWidth"), 3}, {QStringLiteral("frameInset"), 30}})},
    };
}
