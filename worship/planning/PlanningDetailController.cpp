/*
 * Drives one detail screen, a service list or a playlist chosen by m_kind, addressed by path(). A
 * load reads the record, fills the header fields and rebuilds only the row model for that kind.
 * Duplicate and delete send their own requests to the same address, each guarded by a busy flag
 * and reported through a signal. Every change of loading, result or busy flags is announced with
 * stateChanged.
 */
#include "PlanningDetailController.h"

#include "ApiClient.h"
#include "PlanningRecords.h"
#include "ProjectionWindows.h"

#include <QJsonArray>

PlanningDetailController::PlanningDetailController(QObject *parent)
    : PlanningScreen(parent)
    , m_items(RecordListModel::create<ServiceItemRow>(this))
    , m_entries(RecordListModel::create<PlaylistEntryRow>(this))
{
}

// An unchanged id returns early, so addressSet runs only on a real change.
void PlanningDetailController::setRecordId(const QString &id)
{
    if (id == m_recordId)
        return;
    m_recordId = id;
    addressSet();
}

QString PlanningDetailController::path() const
{
    // For kind "playlists" and id "42" this gives base() + "/playlists/42"; any other kind uses
    // "/service-lists/".
    return base() + (playlist() ? QStringLiteral("/playlists/") : QStringLiteral("/service-lists/"))
        + m_recordId;
}

void PlanningDetailController::reload()
{
    // Loads only once complete() holds and both an organization and a record id are set.
    if (complete() && !organizationId().isEmpty() && !m_recordId.isEmpty())
        load();
}

QCoro::Task<> PlanningDetailController::load()
{
    // The ticket and address are taken before the await, so a kind or id change during the request
    // cannot alter where this read was sent.
    const auto ticket = m_latest.next();
    const QString address = path();
    m_loading = true;
    m_notFound = false;
    emit stateChanged();
    std::optional<QJsonObject> answer;
    try {
        answer = (co_await ApiClient::instance()->get(address)).toObject();
    } catch (...) {
    }
    // When the ticket tests false, this answer is dropped and the state is left for the run that
    // holds the current ticket.
    if (!ticket)
        co_return;
    m_loading = false;
    // Any failed read counts as not found, and the fields below are cleared because `record` is
    // empty; a reply that is not an object is not flagged but also yields empty fields.
    m_notFound = !answer;
    const QJsonObject record = answer.value_or(QJsonObject());
    m_title = record.value(u"title").toString();
    m_themeName = record.value(u"theme").toObject().value(u"name").toString();
    if (playlist()) {
        m_dateText = planningDayText(record.value(u"serviceDate"));
        m_notes = record.value(u"description").toString();
        QList<PlaylistEntryRow> rows;
        for (const QJsonValue &v : record.value(u"songs").toArray()) {
            PlaylistEntryRow row = PlaylistEntryRow::fromJson(v.toObject());
            // fromJson leaves number at 0; the 1-based position is set here.
            row.number = int(rows.size()) + 1;
            rows.append(row);
        }
        // Only the current kind's model is rebuilt; the other keeps its earlier rows.
        m_entries->setRecords(rows);
    } else {
        m_dateText = planningDayText(record.value(u"date"));
        m_notes = record.value(u"notes").toString();
        QList<ServiceItemRow> rows;
        for (const QJsonValue &v : record.value(u"items").toArray())
            rows.append(ServiceItemRow::fromJson(v.toObject(), int(rows.size()) + 1));
        m_items->setRecords(rows);
    }
    emit stateChanged();
}

void PlanningDetailController::duplicate()
{
    // The busy flag prevents a second duplicate request while one is pending.
    if (!m_duplicating && canEdit() && !m_recordId.isEmpty())
        sendDuplicate();
}

QCoro::Task<> PlanningDetailController::sendDuplicate()
{
    const auto alive = marevo::stillAlive(this);
    const QString address = path() + QStringLiteral("/duplicate");
    m_duplicating = true;
    emit stateChanged();
    QString copy;
    try {
        // A failed request or a reply without an id leaves `copy` empty, so `duplicated` is not
        // emitted.
        copy = (co_await ApiClient::instance()->post(address)).toObject().value(u"id").toString();
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_duplicating = false;
    emit stateChanged();
    if (!copy.isEmpty())
        emit duplicated(copy);
}

void PlanningDetailController::remove()
{
    if (!m_deleting && canDelete() && !m_recordId.isEmpty())
        sendDelete();
}

QCoro::Task<> PlanningDetailController::sendDelete()
{
    const auto alive = marevo::stillAlive(this);
    const QString address = path();
    m_deleting = true;
    emit stateChanged();
    bool removed = false;
    try {
        co_await ApiClient::instance()->del(address);
        // Only reached when `del` did not throw.
        removed = true;
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_deleting = false;
    emit stateChanged();
    if (removed)
        emit deleted();
}

void PlanningDetailController::project()
{
    // An empty failure text means the window opened; otherwise the host's text is replaced with
    // advice for the user.
    const QString failure = ProjectionWindows::instance()->openDisplayAnywhere();
    // The window host names its own failure; the screen says what the user can do about it.
    m_projectError = failure.isEmpty()
        ? QString()
        : QStringLiteral("El navegador bloqueó la ventana de proyección. Permite las "
                         "ventanas emergentes para este sitio e inténtalo de nuevo.");
    emit stateChanged();
    if (failure.isEmpty())
        emit projectOpened();
}
