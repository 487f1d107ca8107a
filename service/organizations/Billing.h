#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An organization's subscription and the checkout pages that start one. There is no payment
// provider: the service's own page shows the plan and records the subscription when confirmed.
class Billing
{
public:
    struct Plan
    {
        QString value;
        QString name;
        QString price;
        bool paid;
    };

    // The plan table, cheapest first.
    static const QList<Plan> &plans();
    static std::optional<Plan> plan(const QString &value);

    struct Checkout
    {
        QString organizationId;
        QString organizationName;
        QString userId;
        Plan plan;
        qint64 expiresAt = 0;
        bool used = false;
    };

    explicit Billing(Database &db);

    // `data` of GET billing: {plan, status, currentPeriodEnd (ISO or null)}, or null without one.
    QJsonValue subscription(const QString &organizationId) const;
    void setSubscription(const QString &organizationId, const QString &plan, const QString &status,
        std::optional<qint64> currentPeriodEnd, qint64 now);

    // A new checkout for a paid plan; returns its token (128 random bits), which is stored only as
    // its SHA-256.
    QString startCheckout(
        const QString &organizationId, const QString &userId, const QString &plan, qint64 now, qint64 ttlMs);
    // The checkout the token names, used or not, expired or not; none for an unknown token.
    std::optional<Checkout> checkout(const QString &token) const;
    // Marks the checkout used and records its plan as the organization's active subscription,
    // renewing a month after `now`; false (nothing changed) when it is unknown, used or expired.
    bool confirm(const QString &token, qint64 now);

    // A month after `now` in the calendar (the 31st ends on the month's last day).
    static qint64 monthAfter(qint64 now);

private:
    Database &m_db;
};
