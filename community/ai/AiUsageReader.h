#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Query;

// The organization's assistant allowance, read through the shared cache entry
// ["ai", "usage", orgId], so a screen that refreshes it refreshes every badge.
class AiUsageReader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationIdChanged)
    // Nothing is shown while loading, after a failure or without data.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString spoken READ spoken NOTIFY changed)
    Q_PROPERTY(QString level READ level NOTIFY changed)

public:
    explicit AiUsageReader(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    bool shown() const;
    QString text() const;
    QString spoken() const;
    QString level() const;

signals:
    void organizationIdChanged();
    void changed();

private:
    QString m_organizationId;
    Query *m_query;
};
