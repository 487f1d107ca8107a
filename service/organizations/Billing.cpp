/*
 * Keeps the plan table and each organization's subscription row, and runs checkouts. startCheckout
 * stores a hashed one-time token with an expiry, checkout reads it back for the page, and confirm
 * spends it and writes the subscription through setSubscription inside one transaction. The
 * database holds only token hashes, and every lookup hashes the presented token first and matches
 * on the hash.
 */
#include "Billing.h"

#include "core/Crypto.h"
#include "db/Database.h"

#include <QDateTime>
#include <QJsonObject>

namespace {
// The hex SHA-256 of the token's UTF-8 bytes, which is the form stored in token_hash and used for
// every lookup.
QString tokenHash(const QString &token)
{
    return QString::fromLatin1(Crypto::sha256Hex(token.toUtf8()));
}
} // namespace

const QList<Billing::Plan> &Billing::plans()
{
    // Built once on the first call and shared by plans and plan; callers see it in this
    // cheapest-first order.
    static const QList<Plan> list {
        {QStringLiteral("inicio"), QStringLiteral("Inicio"), QStringLiteral("Gratis"), false},
        {QStringLiteral("ministerio"), QStringLiteral("Ministerio"), QStringLiteral("$299/mes"), true},
        {QStringLiteral("seminario"), QStringLiteral("Seminario"), QStringLiteral("$799/mes"), true},
        {QStringLiteral("institucion"), QStringLiteral("Institución"), QStringLiteral("$1,499/mes"), true},
    };
    return list;
}

std::optional<Billing::Plan> Billing::plan(const QString &value)
{
    // An exact, case-sensitive match on value: "Ministerio" finds nothing, only "ministerio" does.
    for (const Plan &plan : plans()) {
        if (plan.value == value)
            return plan;
    }
    return std::nullopt;
}

Billing::Billing(Database &db)
    : m_db(db)
{
}

QJsonValue Billing::subscription(const QString &organizationId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT plan, status, current_period_end FROM"
                                           " organization_subscriptions WHERE organization_id = ?"),
        {organizationId});
    // No row means the organization has no subscription, and that is answered as JSON null rather
    // than as an empty object.
    if (!q.next())
        return QJsonValue::Null;
    return QJsonObject {
        {QStringLiteral("plan"), q.value(0).toString()},
        {QStringLiteral("status"), q.value(1).toString()},
        {QStringLiteral("currentPeriodEnd"),
            q.value(2).isNull() ? QJsonValue(QJsonValue::Null)
                                : QJsonValue(QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong(), Qt::UTC)
                                                 .toString(Qt::ISODateWithMs))},
    };
}

void Billing::setSubscription(const QString &organizationId, const QString &plan, const QString &status,
    std::optional<qint64> currentPeriodEnd, qint64 now)
{
    // An upsert on organization_id keeps one row per organization; a second call replaces the
    // plan, status, period end and updated_at.
    m_db.exec(QStringLiteral("INSERT INTO organization_subscriptions (organization_id, plan, status,"
                             " current_period_end, updated_at) VALUES (?, ?, ?, ?, ?)"
                             " ON CONFLICT (organization_id) DO UPDATE SET plan = excluded.plan,"
                             " status = excluded.status, current_period_end = excluded.current_period_end,"
                             " updated_at = excluded.updated_at"),
        {organizationId, plan, status, currentPeriodEnd ? QVariant(*currentPeriodEnd) : QVariant(), now});
}

QString Billing::startCheckout(
    const QString &organizationId, const QString &userId, const QString &plan, qint64 now, qint64 ttlMs)
{
    // The plan is stored as given and not checked here; checkout later yields none when the plan
    // is not in the table.
    const QString token = Crypto::randomToken(16);
    // For example, a ttlMs of 1800000 makes the checkout expire 30 minutes after now.
    m_db.exec(QStringLiteral("INSERT INTO billing_checkouts (token_hash, organization_id, user_id, plan,"
                             " created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?)"),
        {tokenHash(token), organizationId, userId, plan, now, now + ttlMs});
    return token;
}

std::optional<Billing::Checkout> Billing::checkout(const QString &token) const
{
    // The join drops a checkout whose organization row no longer exists, so that checkout reads as
    // unknown.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT c.organization_id, o.name, c.user_id, c.plan, c.expires_at, c.used_at"
                       " FROM billing_checkouts c JOIN organizations o ON o.id = c.organization_id"
                       " WHERE c.token_hash = ?"),
        {tokenHash(token)});
    if (!q.next())
        return std::nullopt;
    // A stored plan value missing from the table also makes the checkout unknown rather than
    // partly filled.
    const auto found = plan(q.value(3).toString());
    if (!found)
        return std::nullopt;
    return Checkout {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), *found,
        q.value(4).toLongLong(), !q.value(5).isNull()};
}

bool Billing::confirm(const QString &token, qint64 now)
{
    return m_db.transaction([&] {
        // One conditional update: two presses at once record one subscription.
        QSqlQuery q = m_db.exec(
            QStringLiteral("UPDATE billing_checkouts SET used_at = ? WHERE token_hash = ? AND used_at IS NULL"
                           " AND expires_at > ? RETURNING organization_id, plan"),
            {now, tokenHash(token), now});
        // No row comes back when the token is unknown, already used, or when now is at or past
        // expires_at, since the comparison is strict.
        if (!q.next())
            return false;
        const QString organizationId = q.value(0).toString();
        const QString plan = q.value(1).toString();
        // Ends the UPDATE statement before setSubscription runs its own query on the same
        // database.
        q.finish();
        // A confirmed checkout always becomes active, with the period ending one calendar month
        // after now.
        setSubscription(organizationId, plan, QStringLiteral("active"), monthAfter(now), now);
        return true;
    });
}

qint64 Billing::monthAfter(qint64 now)
{
    // Works in UTC, so no local offset or daylight change moves the result, and addMonths keeps
    // the time of day.
    return QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).addMonths(1).toMSecsSinceEpoch();
}
