#pragma once

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The password form. The three fields empty after a change; after a failure they keep what was
// typed, so a mistyped current password is corrected in place.
class PasswordEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ProfileController")
    Q_PROPERTY(QString currentPassword MEMBER m_current NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword MEMBER m_new NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmPassword MEMBER m_confirm NOTIFY fieldsChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY stateChanged)

public:
    explicit PasswordEditor(QObject *parent = nullptr);

    bool isSaving() const { return m_saving; }
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }

    Q_INVOKABLE void submit();

signals:
    void fieldsChanged();
    void stateChanged();

private:
    QCoro::Task<> send(QJsonObject body);
    void setMessage(const QString &text, bool isError);

    QString m_current;
    QString m_new;
    QString m_confirm;
    bool m_saving = false;
    QString m_message;
    bool m_messageIsError = false;
};
