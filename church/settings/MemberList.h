#pragma once

#include "RecordListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The members of the organization with `organizationId`: read when the id is set, again on
// `reload()` and after each removal. A failed read is said as such (with its retry), not as an
// empty list. Removal goes out at once; its failure is not shown (the service decides who may).
class MemberList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationChanged)
    // Rows of {id, fullName, email, role}.
    Q_PROPERTY(RecordListModel *members READ members CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The last read failed: its message (empty otherwise).
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)

public:
    explicit MemberList(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    RecordListModel *members() const { return m_members; }
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool empty() const { return !m_loading && m_error.isEmpty() && m_members->count() == 0; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void remove(const QString &memberId);

signals:
    void organizationChanged();
    void stateChanged();

private:
    QCoro::Task<> read(QString id, int generation);
    QCoro::Task<> sendRemoval(QString id, QString memberId);

    QString m_organizationId;
    RecordListModel *m_members;
    bool m_loading = false;
    QString m_error;
    int m_generation = 0; // the newest read: older answers are dropped
};
