/*
 * Drives the playlist form. A full read fills the title, day, description and entries, while later
 * rereads refresh only the entries, so typed form fields survive. Moves show the new order locally
 * before the whole order is sent. Key and notes edits stay in the model until commitEntry sends
 * whatever differs from m_stored. Requests that finish after the editor is gone stop without
 * touching it, and a read whose ticket tests false after the await is dropped.
 */
#include "PlaylistEditor.h"

#include "ApiClient.h"
#include "PlanningRecords.h"
#include "PlanningRules.h"

#include <QJsonArray>

using namespace marevo::worship::planning;

namespace {
// The entry list as shown: numbers and the ends of the list follow the order.
QList<PlaylistEntryRow> numbered(QList<PlaylistEntryRow> rows)
{
    // For three rows the numbers are 1, 2 and 3, first is set only on row 0 and last only on row
    // 2; a single row is both first and last.
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].number = i + 1;
        rows[i].first = i == 0;
        rows[i].last = i == rows.size() - 1;
    }
    return rows;
}
} // namespace

PlaylistEditor::PlaylistEditor(QObject *parent)
    : PlanningScreen(parent)
    , m_entries(RecordListModel::create<PlaylistEntryRow>(this))
{
}

void PlaylistEditor::setPlaylistId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    // Cleared so canSave stays false until the new playlist has been read, and a form still
    // holding the previous playlist can't be saved over it.
    m_loaded = false;
    addressSet();
}

QString PlaylistEditor::playlistPath() const
{
    return base() + QStringLiteral("/playlists/") + m_id;
}

void PlaylistEditor::reload()
{
    // Creating starts from an empty form, so only edit mode reads the playlist.
    if (complete() && !organizationId().isEmpty() && editing())
        load(true);
}

void PlaylistEditor::fail(const QString &text)
{
    m_errorText = text;
    emit stateChanged();
}

// withFields true is the full read that sets loading and fills the form; false only refreshes the
// entries after a change and keeps what the user typed in the form fields.
QCoro::Task<> PlaylistEditor::load(bool withFields)
{
    const auto ticket = m_latest.next();
    const QString path = playlistPath();
    if (withFields) {
        m_loading = true;
        emit stateChanged();
    }
    std::optional<QJsonObject> answer;
    try {
        answer = (co_await ApiClient::instance()->get(path)).toObject();
    } catch (...) {
    }
    if (!ticket)
        co_return;
    if (withFields) {
        m_loading = false;
        if (!answer) {
            // A failed read doesn't set m_loaded, so once setPlaylistId has cleared it the save
            // stays blocked.
            fail(QStringLiteral("No se pudo cargar la playlist"));
            co_return;
        }
        m_loaded = true;
        m_title = answer->value(u"title").toString();
        const QDate day = dayFromIso(answer->value(u"serviceDate").toString());
        // Keeps only the day: "2025-03-09T00:00:00.000Z" becomes "2025-03-09". A missing or
        // unreadable date leaves the field empty.
        m_day = day.isValid() ? day.toString(Qt::ISODate) : QString();
        m_description = answer->value(u"description").toString();
        emit fieldsChanged();
    }
    if (answer) {
        QList<PlaylistEntryRow> rows;
        // Rebuilt from every answer, so commitEntry compares against what the service just
        // returned.
        m_stored.clear();
        for (const QJsonValue &v : answer->value(u"songs").toArray()) {
            const PlaylistEntryRow row = PlaylistEntryRow::fromJson(v.toObject());
            m_stored.insert(row.id, {row.musicalKey, row.notes});
            rows.append(row);
        }
        m_entries->setRecords(numbered(rows));
    }
    emit stateChanged();
}

void PlaylistEditor::save()
{
    if (!canSave())
        return;
    m_errorText.clear();
    if (m_title.trimmed().isEmpty()) {
        fail(QStringLiteral("El título es requerido"));
        return;
    }
    send();
}

QCoro::Task<> PlaylistEditor::send()
{
    const auto alive = marevo::stillAlive(this);
    const bool creating = !editing();
    const QString path = creating ? base() + QStringLiteral("/playlists") : playlistPath();
    const QJsonObject body = playlistBody(m_title, QDate::fromString(m_day, Qt::ISODate), m_description);
    m_saving = true;
    emit stateChanged();
    QString id;
    try {
        if (creating) {
            const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
            // A created playlist's id comes only from the answer; a missing id counts as a failure
            // below, just like a thrown request.
            id = answer.toObject().value(u"id").toString();
        } else {
            co_await ApiClient::instance()->patch(path, body);
            id = m_id;
        }
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_saving = false;
    if (id.isEmpty()) {
        fail(QStringLiteral("No se pudo guardar la playlist"));
        co_return;
    }
    emit stateChanged();
    if (creating)
        emit created(id);
    else
        emit saved(id);
}

void PlaylistEditor::addSong(const QString &songId)
{
    if (editing() && !songId.isEmpty())
        change(QStringLiteral("POST"), playlistPath() + QStringLiteral("/songs"),
            QJsonObject {{QStringLiteral("songId"), songId}}, QStringLiteral("No se pudo agregar el canto"));
}

void PlaylistEditor::removeEntry(const QString &entryId)
{
    if (editing() && !entryId.isEmpty())
        change(QStringLiteral("DELETE"), playlistPath() + QStringLiteral("/songs/") + entryId, std::nullopt,
            QStringLiteral("No se pudo quitar el canto"));
}

QCoro::Task<> PlaylistEditor::change(
    QString method, QString path, std::optional<QJsonObject> body, QString failure)
{
    const auto alive = marevo::stillAlive(this);
    bool done = false;
    try {
        // Any method other than "POST" is sent as a delete, and only POST carries the body.
        if (method == u"POST")
            co_await ApiClient::instance()->post(path, body);
        else
            co_await ApiClient::instance()->del(path);
        done = true;
    } catch (...) {
    }
    if (!alive)
        co_return;
    if (!done) {
        fail(failure);
        co_return;
    }
    load(false);
}

void PlaylistEditor::move(int index, int delta)
{
    QStringList ids;
    QList<PlaylistEntryRow> rows;
    for (int i = 0; i < m_entries->count(); ++i) {
        rows.append(m_entries->at<PlaylistEntryRow>(i));
        ids.append(rows.last().id);
    }
    // moveEntry returns nothing for index 0 with delta -1, or for the last index with +1, so no
    // request is made.
    const auto order = moveEntry(ids, index, delta);
    if (!order || !editing())
        return;
    // The rows move the same way as the ids, and renumbering then updates number, first and last.
    rows.move(index, index + delta);
    m_entries->setRecords(numbered(rows));
    sendOrder(*order);
}

QCoro::Task<> PlaylistEditor::sendOrder(QStringList order)
{
    const auto alive = marevo::stillAlive(this);
    const QString path = playlistPath() + QStringLiteral("/reorder");
    const QJsonObject body = reorderBody(order);
    bool done = false;
    try {
        co_await ApiClient::instance()->patch(path, body);
        done = true;
    } catch (...) {
    }
    if (!alive || done)
        co_return;
    // The stored order comes back with the next read.
    fail(QStringLiteral("No se pudo reordenar"));
    load(false);
}

void PlaylistEditor::editEntry(int index, const QString &field, const QString &text)
{
    if (index < 0 || index >= m_entries->count())
        return;
    PlaylistEntryRow row = m_entries->at<PlaylistEntryRow>(index);
    if (field == u"musicalKey") {
        // A key is capped at 10 characters and notes at 2000. A blank key shows the song's own key
        // instead: typing "  " shows songKey.
        row.musicalKey = text.left(10);
        row.keyText = row.musicalKey.trimmed().isEmpty() ? row.songKey : row.musicalKey;
    } else if (field == u"notes") {
        row.notes = text.left(2000);
    } else {
        return;
    }
    m_entries->setRecord(index, row);
}

void PlaylistEditor::commitEntry(int index, const QString &field)
{
    if (index < 0 || index >= m_entries->count() || !editing())
        return;
    const PlaylistEntryRow row = m_entries->at<PlaylistEntryRow>(index);
    const auto stored = m_stored.value(row.id);
    const bool key = field == u"musicalKey";
    const QString typed = (key ? row.musicalKey : row.notes).trimmed();
    const QString before = (key ? stored.first : stored.second).trimmed();
    // Compared after trimming, so "G " against a stored "G" sends nothing.
    if (typed == before)
        return;
    // m_stored is updated before the request, so committing the same text again sends nothing. The
    // old pair goes along so it can be restored on failure.
    const auto previous = stored;
    if (key)
        m_stored[row.id].first = typed;
    else
        m_stored[row.id].second = typed;
    // An emptied field is sent as null.
    sendEntry(row.id, QJsonObject {{field, textOrNull(typed)}}, previous);
}

QCoro::Task<> PlaylistEditor::sendEntry(QString entryId, QJsonObject body, QPair<QString, QString> previous)
{
    const auto alive = marevo::stillAlive(this);
    const QString path = playlistPath() + QStringLiteral("/songs/") + entryId;
    bool done = false;
    try {
        co_await ApiClient::instance()->patch(path, body);
        done = true;
    } catch (...) {
    }
    if (!alive || done)
        co_return;
    // Not stored: leaving the field again tries again.
    m_stored.insert(entryId, previous);
    // The model keeps the typed text, so the field still shows it next to the error.
    fail(QStringLiteral("No se pudieron guardar los cambios del canto"));
}
