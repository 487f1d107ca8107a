#pragma once

#include "ThemeConfig.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The themes a control screen loaded, as rows for the theme chooser, and the chosen one: its name
// for the button ("Tema" when none) and its swatch background.
class ProjectionThemeList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The theme records as the service returns them (an array of {id, name, isDefault, config}).
    Q_PROPERTY(QVariant themes READ themes WRITE setThemes NOTIFY themesChanged)
    Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(int count READ count NOTIFY themesChanged)
    // The row of the chosen theme, -1 when it is not listed.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(QString swatchCss READ swatchCss NOTIFY selectionChanged)
    // The slide every theme is shown with in the chooser.
    Q_PROPERTY(QVariantMap sampleSlide READ sampleSlide CONSTANT)

public:
    enum Roles { IdRole = Qt::UserRole, NameRole, IsDefaultRole, ConfigRole, SelectedRole };

    explicit ProjectionThemeList(QObject *parent = nullptr);

    QVariant themes() const { return m_source; }
    Q_INVOKABLE void setThemes(const QVariant &themes);
    QString selectedId() const { return m_selectedId; }
    void setSelectedId(const QString &id);

    int count() const { return int(m_rows.size()); }
    int selectedIndex() const;
    QString selectedName() const;
    QString swatchCss() const;
    static QVariantMap sampleSlide();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void themesChanged();
    void selectedIdChanged();
    void selectionChanged();

private:
    const marevo::worship::ThemeRecord *selected() const;

    QVariant m_source;
    QList<marevo::worship::ThemeRecord> m_rows;
    QString m_selectedId;
};
