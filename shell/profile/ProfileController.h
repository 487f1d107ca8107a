#pragma once

#include "PasswordEditor.h"
#include "ProfileEditor.h"
#include "ProfileRecord.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The profile screen: the account read on opening (and again after each saved change), its
// summary, and the two forms. Nothing here goes through the query cache.
class ProfileController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Only the first read; later reads keep the screen as it is.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // A read has succeeded: until then the summary shows empty values, and no verification badge.
    Q_PROPERTY(bool loaded READ loaded NOTIFY profileChanged)
    Q_PROPERTY(QString firstName READ firstName NOTIFY profileChanged)
    Q_PROPERTY(QString lastName READ lastName NOTIFY profileChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY profileChanged)
    Q_PROPERTY(QString email READ email NOTIFY profileChanged)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY profileChanged)
    Q_PROPERTY(bool emailVerified READ emailVerified NOTIFY profileChanged)
    // "Miembro desde …", or empty when the creation date is unknown.
    Q_PROPERTY(QString memberSince READ memberSince NOTIFY profileChanged)
    Q_PROPERTY(ProfileEditor *editor READ editor CONSTANT)
    Q_PROPERTY(PasswordEditor *password READ password CONSTANT)

public:
    explicit ProfileController(QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    QString firstName() const { return m_profile.firstName; }
    QString lastName() const { return m_profile.lastName; }
    QString fullName() const;
    QString email() const { return m_profile.email; }
    QString roleLabel() const;
    bool emailVerified() const { return m_profile.emailVerified; }
    QString memberSince() const;
    ProfileEditor *editor() const { return m_editor; }
    PasswordEditor *password() const { return m_password; }

    Q_INVOKABLE void load();

    void classBegin() override { }
    void componentComplete() override { load(); }

signals:
    void loadingChanged();
    void profileChanged();

private:
    QCoro::Task<> read();

    ProfileRecord m_profile;
    ProfileEditor *m_editor;
    PasswordEditor *m_password;
    bool m_loading = true;
    bool m_loaded = false;
    int m_reads = 0;
};
