/*
 * Runs one delete request for the song set through its properties. remove checks its guards and
 * starts the sendDelete coroutine. The coroutine marks the object as deleting, awaits the API
 * call, then either sets an error text or emits deleted with the id it started with. Changing any
 * song property runs reset, which clears a finished failure.
 */
#include "SongDeleter.h"

#include "ApiClient.h"
#include "Async.h"
#include "SongForm.h"

using namespace marevo::worship;

SongDeleter::SongDeleter(QObject *parent)
    : QObject(parent)
{
    // A different song starts clean.
    connect(this, &SongDeleter::songChanged, this, &SongDeleter::reset);
}

QString SongDeleter::question() const
{
    return deleteQuestion(m_songTitle);
}

void SongDeleter::remove()
{
    // With an organization id or song id empty, nothing happens and no error shows.
    if (!m_deleting && !m_organizationId.isEmpty() && !m_songId.isEmpty())
        sendDelete();
}

void SongDeleter::reset()
{
    // While a request runs, reset does nothing, and with no error to clear it emits nothing.
    if (m_deleting || m_errorText.isEmpty())
        return;
    m_errorText.clear();
    emit stateChanged();
}

QCoro::Task<> SongDeleter::sendDelete()
{
    // Checked after the await, so a deleter destroyed during the request touches none of its
    // members.
    const auto alive = marevo::stillAlive(this);
    // The id is copied before the await, so deleted names the song actually removed even if songId
    // changes meanwhile.
    const QString songId = m_songId;
    const QString path
        = QStringLiteral("/api/organizations/%1/worship/songs/%2").arg(m_organizationId, songId);
    m_deleting = true;
    m_errorText.clear();
    emit stateChanged();
    bool removed = false;
    try {
        co_await ApiClient::instance()->del(path);
        removed = true;
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_deleting = false;
    if (!removed)
        m_errorText = QStringLiteral("No se pudo eliminar el canto");
    emit stateChanged();
    // Emitted after stateChanged, so listeners already see deleting as false.
    if (removed)
        emit deleted(songId);
}
