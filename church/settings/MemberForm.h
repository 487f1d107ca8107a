#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// Adds a user, by id, to the organization with `organizationId` in a chosen role ("member" until
// another is chosen). On success the id empties, the role goes back to "member" and `added` asks
// the member list to read again.
class MemberForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId MEMBER m_organizationId NOTIFY organizationChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY fieldsChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY fieldsChanged)
    // {value, label} rows, labels in English.
    Q_PROPERTY(QVariantList roleOptions READ roleOptions CONSTANT)
    Q_PROPERTY(QString userIdError READ userIdError NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit MemberForm(QObject *parent = nullptr);

    QString userId() const { return m_userId; }
    void setUserId(const QString &userId);
    QString role() const { return m_role; }
    void setRole(const QString &role);
    QVariantList roleOptions() const;
    QString userIdError() const { return m_userIdError; }
    bool isSaving() const { return m_saving; }
    QString error() const { return m_error; }

    Q_INVOKABLE void submit();

signals:
    void organizationChanged();
    void fieldsChanged();
    void stateChanged();
    void added();

private:
    QCoro::Task<> send(QString id, QJsonObject body);

    QString m_organizationId;
    QString m_userId;
    QString m_role = QStringLiteral("member");
    QString m_userIdError;
    bool m_saving = false;
    QString m_error;
};
