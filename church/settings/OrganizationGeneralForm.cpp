/*
 * Holds editable copies of the name and description of the record that organizationById finds in
 * OrganizationContext's list for organizationId. follow runs on an id change and on
 * organizationsChanged. It overwrites the fields only when the found record differs from the last
 * one held, so a list change that leaves this record equal keeps unsaved edits. found, role and
 * isAdmin read the held record. submit checks the name, PATCHes the organization and, on success,
 * asks the context to read its list again.
 */
#include "OrganizationGeneralForm.h"

#include "ApiClient.h"
#include "Async.h"
#include "ChurchRecords.h"
#include "ErrorMessages.h"
#include "OrganizationContext.h"
#include "OrganizationPaths.h"

#include <QJsonObject>

using namespace marevo::church;

OrganizationGeneralForm::OrganizationGeneralForm(QObject *parent)
    : QObject(parent)
{
    connect(OrganizationContext::instance(), &OrganizationContext::organizationsChanged, this,
        &OrganizationGeneralForm::follow);
}

void OrganizationGeneralForm::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    // An empty m_record makes follow take whatever record it finds for the new id as a change.
    m_record.clear();
    m_saving = false;
    m_error.clear();
    m_success.clear();
    m_nameError.clear();
    emit stateChanged();
    follow();
    emit organizationChanged();
}

QString OrganizationGeneralForm::role() const
{
    // The role is an empty string when the record has no role, so isAdmin is false.
    return m_record.value(QStringLiteral("role")).toString();
}

void OrganizationGeneralForm::follow()
{
    const QVariantMap record
        = organizationById(OrganizationContext::instance()->organizations(), m_organizationId);
    if (record == m_record)
        return;
    m_record = record;
    m_name = record.value(QStringLiteral("name")).toString();
    m_description = record.value(QStringLiteral("description")).toString();
    emit fieldsChanged();
    // found, role and isAdmin all read m_record, so they notify here along with the fields.
    emit organizationChanged();
}

void OrganizationGeneralForm::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // Typing clears the empty-field error at once. stateChanged is emitted only when there was an
    // error to clear.
    if (!m_nameError.isEmpty()) {
        m_nameError.clear();
        emit stateChanged();
    }
    emit fieldsChanged();
}

void OrganizationGeneralForm::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit fieldsChanged();
}

void OrganizationGeneralForm::submit()
{
    if (m_saving || m_organizationId.isEmpty())
        return;
    m_error.clear();
    m_success.clear();
    // A name of only spaces counts as empty and nothing is sent.
    m_nameError = m_name.trimmed().isEmpty() ? QStringLiteral("Completa este campo") : QString();
    if (!m_nameError.isEmpty()) {
        emit stateChanged();
        return;
    }
    const QString description = m_description.trimmed();
    const QJsonObject body {{QStringLiteral("name"), m_name.trimmed()},
        {QStringLiteral("description"), description.isEmpty() ? QJsonValue(QJsonValue::Null) : description}};
    m_saving = true;
    emit stateChanged();
    send(m_organizationId, body);
}

QCoro::Task<> OrganizationGeneralForm::send(QString id, QJsonObject body)
{
    const auto alive = marevo::stillAlive(this);
    QString error;
    try {
        co_await ApiClient::instance()->patch(organizationPath(id), body);
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al actualizar la organizacion"));
    }
    // The refetch happens even when the form has gone or changed organization, because the service
    // did change.
    if (error.isEmpty())
        OrganizationContext::instance()->refetch();
    // A reply for an id no longer set, or for a form that no longer exists, leaves the fields and
    // state alone.
    if (!alive || id != m_organizationId)
        co_return;
    m_saving = false;
    m_error = error;
    if (error.isEmpty())
        m_success = QStringLiteral("Organizacion actualizada exitosamente");
    emit stateChanged();
    // saved comes after stateChanged, so a listener already sees isSaving false.
    if (error.isEmpty())
        emit saved();
}
