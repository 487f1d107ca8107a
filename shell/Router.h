#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One window's navigation: the current location, its parameters and query, and the history.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(QString href READ href NOTIFY locationChanged)
    Q_PROPERTY(QVariantMap params READ params NOTIFY locationChanged)
    Q_PROPERTY(QVariantMap search READ search NOTIFY locationChanged)
    Q_PROPERTY(QUrl page READ page NOTIFY locationChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY locationChanged)
    // What stands before the screen: the sign-in guard, a module gate, a bad query.
    Q_PROPERTY(bool requiresSignIn READ requiresSignIn NOTIFY locationChanged)
    Q_PROPERTY(QString feature READ feature NOTIFY locationChanged)
    Q_PROPERTY(QString searchError READ searchError NOTIFY locationChanged)
    Q_PROPERTY(bool inLayout READ inLayout NOTIFY locationChanged)

public:
    explicit Router(QObject *parent = nullptr);

    QString path() const { return m_path; }
    QString href() const { return m_href; }
    QVariantMap params() const { return m_params; }
    QVariantMap search() const { return m_search; }
    QUrl page() const { return m_page; }
    bool canGoBack() const { return m_history.size() > 1; }
    bool requiresSignIn() const { return m_requiresSignIn; }
    QString feature() const { return m_feature; }
    QString searchError() const { return m_searchError; }
    bool inLayout() const { return m_inLayout; }

    Q_INVOKABLE void navigate(const QString &href);
    Q_INVOKABLE void replace(const QString &href);
    Q_INVOKABLE void back();
    // Whether showing this address must wait until the stored session has been read: a guarded
    // or gated screen, a redirect, or an unknown address. The output windows need nothing of it,
    // so a slow or locked credential store cannot keep them blank.
    Q_INVOKABLE bool needsSession(const QString &href) const;

    // The one handler for links in rich text: an in-app path navigates, an allowed external
    // address opens with the system, anything else is ignored. Returns whether it acted.
    Q_INVOKABLE bool openLink(const QString &url);

signals:
    void locationChanged();

private:
    void show(const QString &target);
    // A path naming one of the user's organizations makes it current, so the gate and the
    // screen's data speak of the same organization.
    void followOrganization();

    QStringList m_history;
    QString m_path;
    QString m_href;
    QVariantMap m_params;
    QVariantMap m_search;
    QUrl m_page;
    bool m_requiresSignIn = false;
    QString m_feature;
    QString m_searchError;
    bool m_inLayout = false;
};
