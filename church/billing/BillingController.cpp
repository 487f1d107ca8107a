#include "BillingController.h"

#include "ApiClient.h"
#include "Async.h"
#include "ChurchRecords.h"
#include "ExternalLinks.h"
#include "Formats.h"
#include "OrganizationPaths.h"
#include "Query.h"
#include "QueryCache.h"
#include "WindowHost.h"

#include <QJsonObject>
#include <QQuickWindow>

using namespace marevo::church;

BillingController::BillingController(QObject *parent)
    : QObject(parent)
    , m_query(new Query(this))
    , m_plans(RecordListModel::create<PlanRow>(this))
{
    m_query->setEnabled(false);
    connect(m_query, &Query::stateChanged, this, &BillingController::onAnswer);
    m_plans->setRecords(marevo::church::plans(QStringLiteral("inicio")));
}

BillingController::~BillingController() = default;

QStringList BillingController::billingKey(const QString &organizationId)
{
    return {QStringLiteral("org-billing"), organizationId};
}

void BillingController::componentComplete()
{
    m_query->componentComplete();
}

void BillingController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    m_checkoutError.clear();
    m_checkingOut = false;
    emit checkoutChanged();
    // Key and path change together: no read goes out under the new key with the old request.
    m_query->setEnabled(false);
    m_query->setKey(billingKey(id));
    m_query->setPath(organizationPath(id, QStringLiteral("/billing")));
    m_query->setEnabled(!id.isEmpty());
    emit organizationChanged();
    onAnswer();
}

void BillingController::onAnswer()
{
    const QString current = currentPlan();
    for (int i = 0; i < m_plans->count(); ++i) {
        PlanRow row = m_plans->at<PlanRow>(i);
        if (row.current != (row.value == current)) {
            row.current = row.value == current;
            m_plans->setRecord(i, row);
        }
    }
    emit stateChanged();
}

QJsonObject BillingController::subscription() const
{
    if (!m_query->enabled())
        return {};
    return m_query->json().toObject();
}

bool BillingController::loading() const
{
    return m_query->enabled() && m_query->isLoading();
}

bool BillingController::showSubscription() const
{
    const QJsonObject s = subscription();
    return !s.isEmpty() && s.value(QStringLiteral("status")).toString() != QStringLiteral("incomplete");
}

QString BillingController::subscriptionLine() const
{
    const QJsonObject s = subscription();
    if (s.isEmpty())
        return {};
    return planName(s.value(QStringLiteral("plan")).toString()) + QStringLiteral(" · ")
        + subscriptionStatusLabel(s.value(QStringLiteral("status")).toString());
}

QString BillingController::renewalLine() const
{
    const QString end = subscription().value(QStringLiteral("currentPeriodEnd")).toString();
    if (end.isEmpty())
        return {};
    const QDateTime when = Formats::parse(end);
    if (!when.isValid())
        return {};
    return QStringLiteral("Renueva el ") + Formats::shortDate(when);
}

QString BillingController::currentPlan() const
{
    const QJsonObject s = subscription();
    return s.isEmpty() ? QStringLiteral("inicio") : s.value(QStringLiteral("plan")).toString();
}

void BillingController::subscribe(const QString &plan)
{
    if (m_checkingOut || m_organizationId.isEmpty())
        return;
    m_checkoutError.clear();
    m_checkingOut = true;
    emit checkoutChanged();
    startCheckout(m_organizationId, plan);
}

QCoro::Task<> BillingController::startCheckout(QString id, QString plan)
{
    const auto alive = marevo::stillAlive(this);
    QString url;
    bool failed = false;
    // Built before the request: g++ 12 cannot keep a brace list alive across co_await.
    const QJsonObject body {{QStringLiteral("plan"), plan}};
    const QString path = organizationPath(id, QStringLiteral("/billing/checkout"));
    try {
        const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
        url = answer.toObject().value(QStringLiteral("url")).toString();
    } catch (...) {
        failed = true;
    }
    if (!alive || id != m_organizationId)
        co_return;
    m_checkingOut = false;
    if (failed) {
        m_checkoutError = QStringLiteral(
            "No se pudo iniciar el pago. Es posible que la facturación aún no esté configurada.");
    } else if (url.isEmpty() || !ExternalLinks::instance()->open(url)) {
        // An address the browser may not be given counts as none.
        m_checkoutError = QStringLiteral("No se pudo iniciar el pago.");
    } else {
        refetchOnReturn();
    }
    emit checkoutChanged();
}

void BillingController::refetchOnReturn()
{
    if (m_activeConnection)
        return; // already waiting for the return
    m_watched = WindowHost::instance()->window(QStringLiteral("main"));
    if (!m_watched)
        return;
    m_activeConnection
        = connect(m_watched, &QWindow::activeChanged, this, &BillingController::onMainWindowActive);
}

void BillingController::onMainWindowActive()
{
    if (!m_watched || !m_watched->isActive())
        return;
    disconnect(m_activeConnection);
    m_activeConnection = {};
    m_watched.clear();
    if (!m_organizationId.isEmpty())
        QueryCache::instance()->refetch(
            billingKey(m_organizationId), organizationPath(m_organizationId, QStringLiteral("/billing")));
}
