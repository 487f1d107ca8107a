/*
 * Loads a service list and the organization's themes for the control screen and hands them to the
 * inherited projection state. reload starts load only when the screen is complete and both ids are
 * set, and retry reruns that check. load applies the list's slides and title, then the list's own
 * theme config when it has one, or else lets takeThemes pick the starting theme.
 */
#include "ProjectionControlController.h"

#include "ApiClient.h"
#include "ErrorMessages.h"
#include "ProjectionContext.h"
#include "SlideBuilders.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace marevo::worship;

ProjectionControlController::ProjectionControlController(QObject *parent)
    : ProjectionScreen(parent)
{
}

void ProjectionControlController::setServiceListId(const QString &id)
{
    if (id == m_serviceListId)
        return;
    m_serviceListId = id;
    addressSet();
}

void ProjectionControlController::reload()
{
    if (complete() && !organizationId().isEmpty() && !m_serviceListId.isEmpty())
        load();
}

void ProjectionControlController::retry()
{
    reload();
}

QCoro::Task<> ProjectionControlController::load()
{
    // Taken before any await. When it tests false after both reads, nothing below runs, so
    // m_loading stays true as set here.
    const auto ticket = m_latest.next();
    const QString listPath = base() + QStringLiteral("/service-lists/") + m_serviceListId;
    const QString themesPath = base() + QStringLiteral("/themes");
    m_loading = true;
    m_loadError.clear();
    emit stateChanged();

    // Both reads are under way before either is awaited.
    auto listRead = ApiClient::instance()->get(listPath);
    auto themesRead = ApiClient::instance()->get(themesPath);
    std::optional<QJsonObject> list;
    QString listError;
    try {
        list = (co_await std::move(listRead)).toObject();
    } catch (...) {
        // Only a failed list read keeps a message. A failed themes read leaves the array empty,
        // and takeThemes still runs with no records.
        listError = marevo::client::screenErrorMessage(std::current_exception());
    }
    QJsonArray themes;
    try {
        themes = (co_await std::move(themesRead)).toArray();
    } catch (...) {
    }
    if (!ticket)
        co_return;

    m_loading = false;
    if (list) {
        m_title = list->value(u"title").toString();
        context()->setSlides(buildServiceSlides(list->value(u"items").toArray()));
    } else {
        m_loadError = listError;
    }
    // The service list's own theme wins over the starting one.
    const QJsonObject ownTheme = list ? list->value(u"theme").toObject() : QJsonObject();
    if (ownTheme.contains(u"config"))
        takeThemes(themes, ownTheme.value(u"config").toObject(), ownTheme.value(u"id").toString());
    else
        takeThemes(themes);
    emit stateChanged();
}
