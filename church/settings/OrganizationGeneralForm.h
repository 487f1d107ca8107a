#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The name and description of the organization the screen is about: the one of the user's list
// with `organizationId`, which need not be the current one. The fields fill again whenever that
// record changes (after a save, the list is read again).
class OrganizationGeneralForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationChanged)
    // The organization is in the user's list.
    Q_PROPERTY(bool found READ found NOTIFY organizationChanged)
    // The user's role in it; only "admin" sees the module switches.
    Q_PROPERTY(QString role READ role NOTIFY organizationChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY organizationChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString success READ success NOTIFY stateChanged)

public:
    explicit OrganizationGeneralForm(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    bool found() const { return !m_record.isEmpty(); }
    QString role() const;
    bool isAdmin() const { return role() == QStringLiteral("admin"); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString nameError() const { return m_nameError; }
    bool isSaving() const { return m_saving; }
    QString error() const { return m_error; }
    QString success() const { return m_success; }

    Q_INVOKABLE void submit();

signals:
    void organizationChanged();
    void fieldsChanged();
    void stateChanged();
    void saved();

private:
    void follow();
    QCoro::Task<> send(QString id, QJsonObject body);

    QString m_organizationId;
    QVariantMap m_record;
    QString m_name;
    QString m_description;
    QString m_nameError;
    bool m_saving = false;
    QString m_error;
    QString m_success;
};
