#pragma once

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The form that creates an organization. Every change of the name proposes the slug again; the
// slug can be edited until the name changes next. On success the form empties and closes, and
// the user's organization list is read again.
class OrganizationCreateForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    // A required field left empty, shown under it.
    Q_PROPERTY(QString nameError READ nameError NOTIFY stateChanged)
    Q_PROPERTY(QString slugError READ slugError NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit OrganizationCreateForm(QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString slug() const { return m_slug; }
    void setSlug(const QString &slug);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString nameError() const { return m_nameError; }
    QString slugError() const { return m_slugError; }
    bool isSaving() const { return m_saving; }
    QString error() const { return m_error; }

    // Opens a closed form, closes an open one.
    Q_INVOKABLE void toggle() { setOpen(!m_open); }
    // Checks the required fields, then creates; nothing while a creation is on its way.
    Q_INVOKABLE void submit();

signals:
    void openChanged();
    void fieldsChanged();
    void stateChanged();
    void created();

private:
    QCoro::Task<> send(QJsonObject body);

    bool m_open = false;
    QString m_name;
    QString m_slug;
    QString m_description;
    QString m_nameError;
    QString m_slugError;
    bool m_saving = false;
    QString m_error;
};
