#pragma once

#include "Async.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// What the planning screens share: the organization they show, what the caller's role there allows
// (contributor and up create, edit and duplicate; manager and up delete; the service decides in
// the end), and a read started once the screen's properties are all set.
class PlanningScreen : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY roleChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY roleChanged)

public:
    explicit PlanningScreen(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    bool canEdit() const;
    bool canDelete() const;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void roleChanged();

protected:
    // Reads what the screen shows; called when complete and whenever its address changes.
    virtual void reload() = 0;
    bool complete() const { return m_complete; }
    // For address properties of subclasses.
    void addressSet();
    QString base() const;

private:
    QString role() const;
    QString m_organizationId;
    bool m_complete = false;
};
