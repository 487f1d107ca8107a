/*
 * Loads the organization's service lists or playlists, by m_kind, into one of two row models, with
 * loading and failed flags announced through stateChanged.
 */
#include "PlanningListController.h"

#include "ApiClient.h"
#include "PlanningRecords.h"

#include <QJsonArray>

PlanningListController::PlanningListController(QObject *parent)
    : PlanningScreen(parent)
    , m_services(RecordListModel::create<ServiceListRow>(this))
    , m_playlists(RecordListModel::create<PlaylistRow>(this))
{
}

RecordListModel *PlanningListController::rows() const
{
    // Picks the model by the current kind.
    return playlists() ? m_playlists : m_services;
}

void PlanningListController::reload()
{
    if (complete() && !organizationId().isEmpty())
        load();
}

QCoro::Task<> PlanningListController::load()
{
    // The ticket gates whether this answer is applied; `lists` is fixed before the await so the
    // rows go to the model matching the request.
    const auto ticket = m_latest.next();
    const bool lists = playlists();
    const QString path = base() + (lists ? QStringLiteral("/playlists") : QStringLiteral("/service-lists"));
    m_loading = true;
    m_failed = false;
    emit stateChanged();
    std::optional<QJsonArray> answer;
    try {
        answer = (co_await ApiClient::instance()->get(path)).toArray();
    } catch (...) {
    }
    if (!ticket)
        co_return;
    m_loading = false;
    // A thrown request sets failed and fills the model with no rows, so the screen can tell a
    // failure from an empty list.
    m_failed = !answer;
    if (lists) {
        QList<PlaylistRow> rows;
        for (const QJsonValue &v : answer.value_or(QJsonArray()))
            rows.append(PlaylistRow::fromJson(v.toObject()));
        m_playlists->setRecords(rows);
    } else {
        QList<ServiceListRow> rows;
        for (const QJsonValue &v : answer.value_or(QJsonArray()))
            rows.append(ServiceListRow::fromJson(v.toObject()));
        m_services->setRecords(rows);
    }
    emit stateChanged();
}
