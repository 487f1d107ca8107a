#pragma once

#include "Async.h"
#include "ThemeConfig.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The song dialog's preview theme: it starts as the panel's default, and each opening reads the
// organization's themes and picks the starting one until the user has chosen a theme there.
// Nothing of it is saved.
class DialogTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId MEMBER m_organizationId NOTIFY organizationIdChanged)
    Q_PROPERTY(QVariantList themes READ themes NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QVariant config READ config NOTIFY changed)

public:
    explicit DialogTheme(QObject *parent = nullptr);

    QVariantList themes() const;
    QString selectedId() const { return m_selectedId; }
    QVariant config() const { return m_config.toVariantMap(); }

    // The dialog opened.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void choose(const QString &id);
    // The style panel's whole config.
    Q_INVOKABLE void edit(const QVariant &config);

signals:
    void organizationIdChanged();
    void changed();

private:
    QCoro::Task<> read();

    QString m_organizationId;
    QList<marevo::worship::ThemeRecord> m_themes;
    QString m_selectedId;
    bool m_chosen = false;
    QJsonObject m_config;
    marevo::LatestAnswer m_latest;
};
