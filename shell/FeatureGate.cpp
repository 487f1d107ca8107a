#include "FeatureGate.h"

#include "OrganizationContext.h"

#include <QTimer>

FeatureGate::FeatureGate(QObject *parent)
    : QObject(parent)
{
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &FeatureGate::evaluate);
}

void FeatureGate::setFeature(const QString &feature)
{
    if (feature == m_feature)
        return;
    m_feature = feature;
    // Evaluated once the element is complete, so a handler for `denied` is connected.
    QTimer::singleShot(0, this, &FeatureGate::evaluate);
    emit changed();
}

void FeatureGate::evaluate()
{
    OrganizationContext *orgs = OrganizationContext::instance();
    const bool known = !orgs->currentOrgId().isEmpty();
    const bool allowed = known && !m_feature.isEmpty() && orgs->isFeatureEnabled(m_feature);
    if (allowed != m_allowed) {
        m_allowed = allowed;
        emit changed();
    }
    if (known && !m_feature.isEmpty() && !allowed)
        emit denied();
}
