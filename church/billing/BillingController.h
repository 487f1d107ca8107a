#pragma once

#include "RecordListModel.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class Query;
class QWindow;

// The subscription of the organization with `organizationId` (cached under
// ["org-billing", id]) and its checkout. The checkout address is opened in the system browser,
// never inside the application; the screen stays, and the first time the main window becomes
// active again afterwards the subscription is read once more, so a finished payment shows.
class BillingController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The "Suscripción actual" card: a subscription whose status is not "incomplete".
    Q_PROPERTY(bool showSubscription READ showSubscription NOTIFY stateChanged)
    // "Ministerio · Activa"
    Q_PROPERTY(QString subscriptionLine READ subscriptionLine NOTIFY stateChanged)
    // "Renueva el 15/1/2027", empty without an end of period.
    Q_PROPERTY(QString renewalLine READ renewalLine NOTIFY stateChanged)
    Q_PROPERTY(QString currentPlan READ currentPlan NOTIFY stateChanged)
    // Rows of {value, name, price, paid, features, current}.
    Q_PROPERTY(RecordListModel *plans READ plans CONSTANT)
    Q_PROPERTY(bool checkingOut READ checkingOut NOTIFY checkoutChanged)
    Q_PROPERTY(QString checkoutError READ checkoutError NOTIFY checkoutChanged)

public:
    explicit BillingController(QObject *parent = nullptr);
    ~BillingController() override;

    static QStringList billingKey(const QString &organizationId);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    bool loading() const;
    bool showSubscription() const;
    QString subscriptionLine() const;
    QString renewalLine() const;
    QString currentPlan() const;
    RecordListModel *plans() const { return m_plans; }
    bool checkingOut() const { return m_checkingOut; }
    QString checkoutError() const { return m_checkoutError; }

    // Starts the checkout of a paid plan; nothing while one is starting.
    Q_INVOKABLE void subscribe(const QString &plan);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void organizationChanged();
    void stateChanged();
    void checkoutChanged();

private:
    void onAnswer();
    QJsonObject subscription() const;
    QCoro::Task<> startCheckout(QString id, QString plan);
    void refetchOnReturn();
    void onMainWindowActive();

    Query *m_query;
    QString m_organizationId;
    RecordListModel *m_plans;
    bool m_checkingOut = false;
    QString m_checkoutError;
    QPointer<QWindow> m_watched; // the main window, while a return from the browser is awaited
    QMetaObject::Connection m_activeConnection;
};
