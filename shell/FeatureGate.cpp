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
    // The answer for the new module holds at once: the previous module's would let its screen be
    // made (and send its reads) before the redirect. Only `denied` waits for the event loop, so a
    // handler for it is connected when the element is first set up.
    decide();
    emit changed();
    QTimer::singleShot(0, this, [this, feature] {
        if (feature == m_feature)
            evaluate();
    });
}

bool FeatureGate::decide()
{
    OrganizationContext *orgs = OrganizationContext::instance();
    const bool known = !orgs->currentOrgId().isEmpty();
    m_allowed = known && !m_feature.isEmpty() && orgs->isFeatureEnabled(m_feature);
    return known && !m_feature.isEmpty() && !m_allowed;
}

void FeatureGate::evaluate()
{
    const bool before = m_allowed;
    const bool deny = decide();
    if (m_allowed != before)
        emit changed();
    if (deny)
        emit denied();
}
