/*
 * Keeps the themes twice: as received, for the themes property, and as parsed ThemeRecord rows,
 * for the view. The selection is only an id, matched against the rows on every read, so an id with
 * no row gives index -1, the name "Tema" and the swatch of an empty config. setThemes resets every
 * row and announces the selection again, because the chosen row may have moved or gone;
 * setSelectedId refreshes only the rows of the old and new id.
 */
#include "ProjectionThemeList.h"

#include "DisplayRules.h"

#include <QJSValue>
#include <QJsonArray>

using namespace marevo::worship;

ProjectionThemeList::ProjectionThemeList(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ProjectionThemeList::setThemes(const QVariant &themes)
{
    QVariant plain = themes;
    // From QML a JS array arrives as a QJSValue; converting it to a plain variant lets toList and
    // toMap read it, and a row that is not a map becomes an empty object for
    // ThemeRecord::fromJson.
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    QList<ThemeRecord> rows;
    for (const QVariant &row : plain.toList())
        rows.append(ThemeRecord::fromJson(QJsonObject::fromVariantMap(row.toMap())));
    // The converted value, not the QJSValue, is what the themes property returns from now on.
    m_source = plain;
    beginResetModel();
    m_rows = rows;
    endResetModel();
    emit themesChanged();
    // The selected id is unchanged, but its row may have moved or disappeared, so selectedIndex,
    // selectedName and swatchCss are announced again.
    emit selectionChanged();
}

void ProjectionThemeList::setSelectedId(const QString &id)
{
    if (id == m_selectedId)
        return;
    const QString previous = m_selectedId;
    m_selectedId = id;
    // Rows matching either the old or the new id are refreshed; when ids repeat, each matching row
    // gets its own dataChanged.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == previous || m_rows.at(row).id == id)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
    emit selectedIdChanged();
    emit selectionChanged();
}

int ProjectionThemeList::selectedIndex() const
{
    // An empty id selects nothing, even when a row has an empty id; SelectedRole in data follows
    // the same rule.
    if (m_selectedId.isEmpty())
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == m_selectedId)
            return row;
    }
    return -1;
}

const ThemeRecord *ProjectionThemeList::selected() const
{
    const int row = selectedIndex();
    // The pointer points into m_rows and stays valid only until the next setThemes replaces them.
    return row < 0 ? nullptr : &m_rows.at(row);
}

QString ProjectionThemeList::selectedName() const
{
    const ThemeRecord *t = selected();
    return t && !t->name.isEmpty() ? t->name : QStringLiteral("Tema");
}

QString ProjectionThemeList::swatchCss() const
{
    const ThemeRecord *t = selected();
    // With no selection the swatch is built from an empty config.
    return themeSwatchCss(t ? t->config : QJsonObject());
}

QVariantMap ProjectionThemeList::sampleSlide()
{
    return {{QStringLiteral("id"), QStringLiteral("preview")},
        {QStringLiteral("itemId"), QStringLiteral("preview")},
        {QStringLiteral("type"), QStringLiteral("song")},
        {QStringLiteral("title"), QStringLiteral("Titulo de ejemplo")},
        {QStringLiteral("content"), QStringLiteral("Vista previa del tema")}};
}

int ProjectionThemeList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectionThemeList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ThemeRecord &t = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return t.id;
    case NameRole:
        return t.name;
    case IsDefaultRole:
        return t.isDefault;
    case ConfigRole:
        return t.config.toVariantMap();
    case SelectedRole:
        return !m_selectedId.isEmpty() && t.id == m_selectedId;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectionThemeList::roleNames() const
{
    return {{IdRole, "id"}, {NameRole, "name"}, {IsDefaultRole, "isDefault"}, {ConfigRole, "config"},
        {SelectedRole, "selected"}};
}
