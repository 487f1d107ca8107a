#pragma once

#include "RecordListModel.h"

#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The modules switched on for the organization with `organizationId`. The switches start from the
// organization's own map, or the defaults when it has none, and start again whenever its record
// changes; flipping one changes only the local map until `submit()` sends the whole map.
class FeatureSwitchesForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationChanged)
    // Rows of {key, label, description, enabled}, in the screen's order.
    Q_PROPERTY(RecordListModel *switches READ switches CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString success READ success NOTIFY stateChanged)

public:
    explicit FeatureSwitchesForm(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    RecordListModel *switches() const { return m_switches; }
    bool isSaving() const { return m_saving; }
    QString error() const { return m_error; }
    QString success() const { return m_success; }
    // The whole map as it would be sent now.
    QVariantMap features() const;

    Q_INVOKABLE void setEnabled(const QString &key, bool enabled);
    Q_INVOKABLE void submit();

signals:
    void organizationChanged();
    void stateChanged();
    void saved();

private:
    void follow();
    void showSwitches();
    QCoro::Task<> send(QString id, QJsonObject body);

    QString m_organizationId;
    QVariantMap m_record;
    QVariantMap m_features;
    RecordListModel *m_switches;
    bool m_saving = false;
    QString m_error;
    QString m_success;
};
