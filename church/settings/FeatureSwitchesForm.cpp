/*
 * Keeps a local feature map for one organization and mirrors it into the switches model. The map
 * is rebuilt from that organization's record in OrganizationContext when the chosen id changes and
 * when the context emits organizationsChanged, which is connected to follow. setEnabled edits only
 * the local map. submit sends the whole map, as features() builds it, with a PATCH to the
 * organization's features path, then asks the context to read its list again. A reply for an id no
 * longer chosen, or for a form that no longer exists, leaves the form's state as it is.
 */
#include "FeatureSwitchesForm.h"

#include "ApiClient.h"
#include "Async.h"
#include "ChurchRecords.h"
#include "ErrorMessages.h"
#include "OrganizationContext.h"
#include "OrganizationPaths.h"

#include <QJsonObject>

using namespace marevo::church;

FeatureSwitchesForm::FeatureSwitchesForm(QObject *parent)
    : QObject(parent)
    , m_switches(RecordListModel::create<FeatureRow>(this))
{
    connect(OrganizationContext::instance(), &OrganizationContext::organizationsChanged, this,
        &FeatureSwitchesForm::follow);
    // This is the same start setOrganizationId uses before it looks up a record, so the model has
    // rows before any organization is chosen.
    m_features = featureMapOf({});
    showSwitches();
}

void FeatureSwitchesForm::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    // With m_record cleared, follow treats any record it finds as new and rebuilds the map for
    // this id. A save still running for the old id is dropped by send's id check, so isSaving is
    // reset here.
    m_record.clear();
    m_saving = false;
    m_error.clear();
    m_success.clear();
    emit stateChanged();
    // This is set before follow. If the record follow finds equals the cleared m_record, follow
    // returns early and this start stays.
    m_features = featureMapOf({});
    follow();
    showSwitches();
    emit organizationChanged();
}

void FeatureSwitchesForm::follow()
{
    const QVariantMap record
        = organizationById(OrganizationContext::instance()->organizations(), m_organizationId);
    // An equal record keeps the local flips. Only a changed record replaces the map and discards
    // flips not yet sent.
    if (record == m_record)
        return;
    m_record = record;
    m_features = featureMapOf(record);
    showSwitches();
}

void FeatureSwitchesForm::showSwitches()
{
    const QList<FeatureRow> rows = featureRows(m_features);
    // A different row count replaces every row. With the same count, only the enabled flag is
    // compared.
    if (m_switches->count() != rows.size()) {
        m_switches->setRecords(rows);
        return;
    }
    // Row by row, so the switch that has the keyboard focus keeps it.
    for (int i = 0; i < rows.size(); ++i) {
        if (m_switches->at<FeatureRow>(i).enabled != rows.at(i).enabled)
            m_switches->setRecord(i, rows.at(i));
    }
}

QVariantMap FeatureSwitchesForm::features() const
{
    return featureMapToSave(m_features);
}

void FeatureSwitchesForm::setEnabled(const QString &key, bool enabled)
{
    // insert adds the key or overwrites it. The map is shown at once and nothing is sent.
    m_features.insert(key, enabled);
    showSwitches();
}

void FeatureSwitchesForm::submit()
{
    if (m_saving || m_organizationId.isEmpty())
        return;
    m_error.clear();
    m_success.clear();
    m_saving = true;
    emit stateChanged();
    // The id is passed by value so the coroutine can tell, when the reply comes, whether it still
    // belongs to the chosen organization.
    send(m_organizationId, QJsonObject::fromVariantMap(features()));
}

QCoro::Task<> FeatureSwitchesForm::send(QString id, QJsonObject body)
{
    const auto alive = marevo::stillAlive(this);
    QString error;
    try {
        co_await ApiClient::instance()->patch(organizationPath(id, QStringLiteral("/features")), body);
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al actualizar las secciones"));
    }
    // The navigation follows the list read again.
    if (error.isEmpty())
        OrganizationContext::instance()->refetch();
    // The refetch above still runs for a stale reply, because the service did change. Only the
    // form's own state is left alone.
    if (!alive || id != m_organizationId)
        co_return;
    m_saving = false;
    m_error = error;
    if (error.isEmpty())
        m_success = QStringLiteral("Secciones actualizadas exitosamente");
    emit stateChanged();
    // saved comes after stateChanged, so a listener already sees isSaving false.
    if (error.isEmpty())
        emit saved();
}
