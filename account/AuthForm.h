#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The backend of the four account forms: fields, first-message-per-field validation on submit,
// the form error, and the request. Editing a field clears its message and the form error.
class AuthForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind MEMBER m_kind NOTIFY kindChanged)
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmPassword MEMBER m_confirmPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString token MEMBER m_token NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(QString formError READ formError NOTIFY errorsChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY submittingChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)

public:
    enum Kind { Login, Register, ForgotPassword, ResetPassword };
    Q_ENUM(Kind)

    explicit AuthForm(QObject *parent = nullptr);

    QVariantMap errors() const { return m_errors; }
    QString formError() const { return m_formError; }
    bool isSubmitting() const { return m_submitting; }
    bool done() const { return m_done; }

    // Validates everything; sends only when valid. Returns whether it sent.
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void edited(const QString &field);

signals:
    void kindChanged();
    void fieldsChanged();
    void errorsChanged();
    void submittingChanged();
    void doneChanged();
    // Sign-in and registration go on to the dashboard.
    void succeeded();

private:
    QCoro::Task<> send();
    void setSubmitting(bool on);

    Kind m_kind = Login;
    QString m_firstName, m_lastName, m_email, m_password, m_confirmPassword, m_token;
    QVariantMap m_errors;
    QString m_formError;
    bool m_submitting = false;
    bool m_done = false;
};
