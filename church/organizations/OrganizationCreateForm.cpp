#include "OrganizationCreateForm.h"

#include "ApiClient.h"
#include "Async.h"
#include "ErrorMessages.h"
#include "OrganizationContext.h"
#include "rules/Slug.h"

#include <QJsonObject>

namespace {
const QString kRequired = QStringLiteral("Completa este campo");
}

OrganizationCreateForm::OrganizationCreateForm(QObject *parent)
    : QObject(parent)
{
}

void OrganizationCreateForm::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    emit openChanged();
}

void OrganizationCreateForm::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_slug = marevo::rules::slugify(name);
    if (!m_nameError.isEmpty() || !m_slugError.isEmpty()) {
        m_nameError.clear();
        m_slugError.clear();
        emit stateChanged();
    }
    emit fieldsChanged();
}

void OrganizationCreateForm::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    if (!m_slugError.isEmpty()) {
        m_slugError.clear();
        emit stateChanged();
    }
    emit fieldsChanged();
}

void OrganizationCreateForm::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit fieldsChanged();
}

void OrganizationCreateForm::submit()
{
    if (m_saving)
        return;
    m_error.clear();
    m_nameError = m_name.trimmed().isEmpty() ? kRequired : QString();
    m_slugError = m_slug.trimmed().isEmpty() ? kRequired : QString();
    if (!m_nameError.isEmpty() || !m_slugError.isEmpty()) {
        emit stateChanged();
        return;
    }
    QJsonObject body {{QStringLiteral("name"), m_name}, {QStringLiteral("slug"), m_slug.trimmed()}};
    const QString description = m_description.trimmed();
    if (!description.isEmpty())
        body.insert(QStringLiteral("description"), description);
    m_saving = true;
    emit stateChanged();
    send(body);
}

QCoro::Task<> OrganizationCreateForm::send(QJsonObject body)
{
    const auto alive = marevo::stillAlive(this);
    QString error;
    try {
        co_await ApiClient::instance()->post(QStringLiteral("/api/organizations"), body);
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al crear la organizacion"));
    }
    if (error.isEmpty())
        OrganizationContext::instance()->refetch();
    if (!alive)
        co_return;
    m_saving = false;
    m_error = error;
    if (error.isEmpty()) {
        m_name.clear();
        m_slug.clear();
        m_description.clear();
        emit fieldsChanged();
        setOpen(false);
    }
    emit stateChanged();
    if (error.isEmpty())
        emit created();
}
