/*
 * Reads the organization's assistant allowance through a Query keyed by organization and turns it
 * into badge text, a spoken form and a level name. Query state changes are forwarded as changed,
 * so all four properties are re-read together.
 */
#include "AiUsageReader.h"

#include "AiRules.h"
#include "Query.h"

#include <QJsonObject>

using namespace marevo::community;

AiUsageReader::AiUsageReader(QObject *parent)
    : QObject(parent)
    , m_query(new Query(this))
{
    // The query is created here rather than by QML, so its componentComplete is called directly;
    // it stays disabled until an organization is set.
    m_query->setEnabled(false);
    m_query->componentComplete();
    connect(m_query, &Query::stateChanged, this, &AiUsageReader::changed);
}

void AiUsageReader::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    m_query->setEnabled(false); // no read under the new key with the old path
    // An empty id still sets key and path but leaves the query disabled, so shown stays false.
    m_query->setKey({QStringLiteral("ai"), QStringLiteral("usage"), id});
    m_query->setPath(QStringLiteral("/api/organizations/%1/ai/usage").arg(id));
    m_query->setEnabled(!id.isEmpty());
    emit organizationIdChanged();
    emit changed();
}

bool AiUsageReader::shown() const
{
    // Data that is not a JSON object counts as no data.
    return !m_organizationId.isEmpty() && m_query->error().isEmpty() && m_query->json().isObject();
}

QString AiUsageReader::text() const
{
    return shown() ? usageBadgeText(AiUsage::fromJson(m_query->json().toObject())) : QString();
}

QString AiUsageReader::spoken() const
{
    return shown() ? usageBadgeSpoken(AiUsage::fromJson(m_query->json().toObject())) : QString();
}

QString AiUsageReader::level() const
{
    const AiUsage usage = AiUsage::fromJson(m_query->json().toObject());
    return usageLevelName(usageLevel(usage.remaining, usage.limit));
}
