/*
 * Checks the user id, posts {userId, role} to the organization's members path, and on success
 * resets the fields and emits added. Field values notify through fieldsChanged. userIdError,
 * isSaving and error notify through stateChanged. organizationId is a plain MEMBER property, so
 * setting it runs none of this form's code.
 */
#include "MemberForm.h"

#include "ApiClient.h"
#include "Async.h"
#include "ChurchRecords.h"
#include "ErrorMessages.h"
#include "OrganizationPaths.h"

#include <QJsonObject>

using namespace marevo::church;

MemberForm::MemberForm(QObject *parent)
    : QObject(parent)
{
}

void MemberForm::setUserId(const QString &userId)
{
    if (userId == m_userId)
        return;
    m_userId = userId;
    // Typing clears the empty-field error at once. stateChanged is emitted only when there was an
    // error to clear.
    if (!m_userIdError.isEmpty()) {
        m_userIdError.clear();
        emit stateChanged();
    }
    emit fieldsChanged();
}

void MemberForm::setRole(const QString &role)
{
    if (role == m_role)
        return;
    m_role = role;
    emit fieldsChanged();
}

QVariantList MemberForm::roleOptions() const
{
    return memberRoleOptions();
}

void MemberForm::submit()
{
    if (m_saving || m_organizationId.isEmpty())
        return;
    m_error.clear();
    // An id of only spaces counts as empty: "  " sets the error and nothing is sent.
    m_userIdError = m_userId.trimmed().isEmpty() ? QStringLiteral("Completa este campo") : QString();
    if (!m_userIdError.isEmpty()) {
        emit stateChanged();
        return;
    }
    m_saving = true;
    emit stateChanged();
    // The id is sent trimmed ("  u1 " goes out as "u1"). The role is sent as it stands.
    send(m_organizationId,
        QJsonObject {{QStringLiteral("userId"), m_userId.trimmed()}, {QStringLiteral("role"), m_role}});
}

QCoro::Task<> MemberForm::send(QString id, QJsonObject body)
{
    const auto alive = marevo::stillAlive(this);
    QString error;
    try {
        co_await ApiClient::instance()->post(organizationPath(id, QStringLiteral("/members")), body);
    } catch (...) {
        error
            = marevo::client::errorText(std::current_exception(), QStringLiteral("Error al agregar miembro"));
    }
    // A reply for an id no longer set, or for a form that no longer exists, changes nothing here.
    if (!alive || id != m_organizationId)
        co_return;
    m_saving = false;
    m_error = error;
    // The fields are reset only on success. On failure the id and role stay for another try.
    if (error.isEmpty()) {
        m_userId.clear();
        m_role = QStringLiteral("member");
        emit fieldsChanged();
    }
    emit stateChanged();
    if (error.isEmpty())
        emit added();
}
