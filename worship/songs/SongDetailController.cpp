/*
 * Backs the song screen. Once QML has finished building the object and both the organization and
 * song ids are set, it fetches the song and flattens it into display strings and a section list,
 * all announced by stateChanged. The edit and delete flags are worked out on each read from the
 * user's role in the addressed organization, so roleChanged is re-emitted whenever the
 * organization context or the organization id changes. Deletion runs as a separate coroutine, and
 * m_deleting blocks a second one while it runs.
 */
#include "SongDetailController.h"

#include "ApiClient.h"
#include "LyricText.h"
#include "OrganizationContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

using namespace marevo::worship;

SongDetailController::SongDetailController(QObject *parent)
    : QObject(parent)
{
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &SongDetailController::roleChanged);
    connect(OrganizationContext::instance(), &OrganizationContext::organizationsChanged, this,
        &SongDetailController::roleChanged);
}

// Loading is held back until this point, so ids assigned while QML builds the object cause a
// single request rather than one per setter.
void SongDetailController::componentComplete()
{
    m_complete = true;
    reload();
}

void SongDetailController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    // The role, and with it canEdit and canDelete, depends on the organization id, so roleChanged
    // goes out as well.
    emit addressChanged();
    emit roleChanged();
    reload();
}

void SongDetailController::setSongId(const QString &id)
{
    if (id == m_songId)
        return;
    m_songId = id;
    emit addressChanged();
    reload();
}

// The role in the organization of the address, from the user's organizations.
QString SongDetailController::role() const
{
    // Returns the role of the first entry whose id matches. With no match, or an empty
    // organization list, the empty result makes canEdit and canDelete both false.
    for (const QVariant &organization : OrganizationContext::instance()->organizations()) {
        const QVariantMap map = organization.toMap();
        if (map.value(QStringLiteral("id")).toString() == m_organizationId)
            return map.value(QStringLiteral("role")).toString();
    }
    return {};
}

bool SongDetailController::canEdit() const
{
    const QString r = role();
    return r == u"contributor" || r == u"manager" || r == u"admin";
}

bool SongDetailController::canDelete() const
{
    const QString r = role();
    return r == u"manager" || r == u"admin";
}

void SongDetailController::reload()
{
    if (m_complete && !m_organizationId.isEmpty() && !m_songId.isEmpty())
        load();
}

QCoro::Task<> SongDetailController::load()
{
    // The ticket is tested after the request returns; when it tests false, this answer is dropped
    // without touching any state.
    const auto ticket = m_latest.next();
    const QString path
        = QStringLiteral("/api/organizations/%1/worship/songs/%2").arg(m_organizationId, m_songId);
    m_loading = true;
    m_notFound = false;
    emit stateChanged();
    std::optional<QJsonObject> song;
    try {
        song = (co_await ApiClient::instance()->get(path)).toObject();
    } catch (...) {
    }
    // Any failure leaves song empty, which counts as notFound, and the empty object below then
    // clears every field.
    if (!ticket)
        co_return;
    m_loading = false;
    m_notFound = !song;
    const QJsonObject s = song.value_or(QJsonObject());
    m_title = s.value(u"title").toString();
    m_author = s.value(u"author").toString();
    const QString category = s.value(u"category").toString();
    m_categoryLabel = category.isEmpty() ? QString() : marevo::worship::categoryLabel(category);
    m_key = s.value(u"musicalKey").toString();
    const double tempo = s.value(u"tempo").toDouble();
    // A missing or null tempo reads as 0 and shows nothing; 120 shows as "120" and 92.5 as "92.5",
    // up to ten significant digits.
    m_tempo = tempo > 0 ? QString::number(tempo, 'g', 10) : QString();
    m_notes = s.value(u"notes").toString();
    m_lyrics = s.value(u"lyrics").toString();
    m_sections.clear();
    // Each section becomes a {label, text} map. The label goes through sectionLabel and the text
    // comes from the section's lyrics key.
    for (const QJsonValue &section : s.value(u"sections").toArray()) {
        const QJsonObject object = section.toObject();
        m_sections.append(
            QVariantMap {{QStringLiteral("label"), sectionLabel(object.value(u"label").toString())},
                {QStringLiteral("text"), object.value(u"lyrics").toString()}});
    }
    emit stateChanged();
}

void SongDetailController::remove()
{
    // Ignored while a delete is running, when the role may not delete, or when there is no song
    // id.
    if (!m_deleting && canDelete() && !m_songId.isEmpty())
        sendDelete();
}

QCoro::Task<> SongDetailController::sendDelete()
{
    const auto alive = marevo::stillAlive(this);
    const QString path
        = QStringLiteral("/api/organizations/%1/worship/songs/%2").arg(m_organizationId, m_songId);
    m_deleting = true;
    emit stateChanged();
    bool removed = false;
    try {
        co_await ApiClient::instance()->del(path);
        removed = true;
    } catch (...) {
    }
    // When alive tests false, the coroutine returns before touching any member.
    if (!alive)
        co_return;
    m_deleting = false;
    emit stateChanged();
    // stateChanged goes out before deleted, so the screen already sees deleting as false when it
    // reacts to the deletion.
    if (removed)
        emit deleted();
}
