/*
 * Declares the singleton for the user's organizations and the current one; C++ code reaches it
 * through instance() and QML through create().
 */
#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The signed-in user's organizations and the current one, remembered across runs.
class OrganizationContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList organizations READ organizations NOTIFY organizationsChanged)
    Q_PROPERTY(QVariantMap currentOrg READ currentOrg NOTIFY currentOrgChanged)
    Q_PROPERTY(QString currentOrgId READ currentOrgId NOTIFY currentOrgChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)

public:
    static OrganizationContext *instance();
    static OrganizationContext *create(QQmlEngine *, QJSEngine *);

    QVariantList organizations() const { return m_organizations; }
    QVariantMap currentOrg() const { return m_current; }
    // Empty when no organization is current.
    QString currentOrgId() const { return m_current.value(QStringLiteral("id")).toString(); }
    bool isLoading() const { return m_loading; }

    Q_INVOKABLE void setCurrentOrg(const QVariantMap &organization);
    Q_INVOKABLE bool isFeatureEnabled(const QString &key) const;
    // Starts a fresh load of the list; it may overlap one already running.
    Q_INVOKABLE void refetch() { load(); }
    QCoro::Task<> load();

signals:
    void organizationsChanged();
    void currentOrgChanged();
    void loadingChanged();

private:
    explicit OrganizationContext(QObject *parent = nullptr);
    void onSessionChanged();
    void setCurrent(const QVariantMap &organization);
    void setLoading(bool loading);
    void remember(const QString &id);

    QVariantList m_organizations;
    QVariantMap m_current;
    bool m_loading = false;
    // The signed-in state and user id from the last session change, used to tell a sign-out or
    // user switch from a repeated signal.
    bool m_wasAuthenticated = false;
    QString m_userId;
    // Number of loads started and not yet finished.
    int m_pending = 0;
};
