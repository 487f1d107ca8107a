/*
 * Backs the song form. As a QML element, once completed and in edit mode, it loads the addressed
 * song into a SongFields value, and each field setter keeps the stanza list and preview selection
 * in step with the lyrics. save checks the title, then POSTs a new song or PATCHes the existing
 * one and reports the id through saved. load and send both draw tickets from m_latest, and an
 * answer changes state only while its ticket still tests true. start resets everything for the
 * quick-project dialog.
 */
#include "SongFormEditor.h"

#include "ApiClient.h"
#include "LyricText.h"

#include <QJsonObject>
#include <QVariantMap>

using namespace marevo::worship;

SongFormEditor::SongFormEditor(QObject *parent)
    : QObject(parent)
{
}

void SongFormEditor::componentComplete()
{
    m_complete = true;
    reload();
}

void SongFormEditor::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
    reload();
}

void SongFormEditor::setSongId(const QString &id)
{
    if (id == m_songId)
        return;
    m_songId = id;
    emit addressChanged();
    reload();
}

// Built from songCategories as {value, label} maps; the import controller returns this same list.
QVariantList SongFormEditor::categories()
{
    QVariantList list;
    for (const SongCategory &category : songCategories())
        list.append(QVariantMap {
            {QStringLiteral("value"), category.value}, {QStringLiteral("label"), category.label}});
    return list;
}

// One setter serves every text field through a pointer to member. A lyrics change re-splits the
// stanzas and pulls the selection back inside them. A shown title error is cleared as soon as the
// title is non-blank, but a new error is only raised by save.
void SongFormEditor::setField(QString SongFields::*field, const QString &value)
{
    if (m_fields.*field == value)
        return;
    m_fields.*field = value;
    if (field == &SongFields::lyrics) {
        m_stanzas = splitStanzas(value);
        m_selected = clampSelection(m_selected, int(m_stanzas.size()));
    }
    if (field == &SongFields::title && !m_titleError.isEmpty() && formError(m_fields).isEmpty()) {
        m_titleError.clear();
        emit stateChanged();
    }
    emit fieldsChanged();
}

void SongFormEditor::setTitle(const QString &value)
{
    setField(&SongFields::title, value);
}
void SongFormEditor::setAuthor(const QString &value)
{
    setField(&SongFields::author, value);
}
void SongFormEditor::setMusicalKey(const QString &value)
{
    setField(&SongFields::musicalKey, value);
}
void SongFormEditor::setTempo(const QString &value)
{
    setField(&SongFields::tempo, value);
}
void SongFormEditor::setCategory(const QString &value)
{
    setField(&SongFields::category, value);
}
void SongFormEditor::setLyrics(const QString &value)
{
    setField(&SongFields::lyrics, value);
}

void SongFormEditor::setSelectedStanza(int index)
{
    // The index is clamped first: with three stanzas an out-of-range request lands on stanza 2,
    // and with none it lands on 0.
    const int clamped = clampSelection(index, int(m_stanzas.size()));
    if (clamped == m_selected)
        return;
    m_selected = clamped;
    emit fieldsChanged();
}

QVariantList SongFormEditor::previewSlides() const
{
    // Only an exactly empty title falls back to "Sin titulo". Each stanza i becomes slide
    // "preview-i" under the shared item id "preview".
    const QString title = m_fields.title.isEmpty() ? QStringLiteral("Sin titulo") : m_fields.title;
    QVariantList slides;
    for (int i = 0; i < m_stanzas.size(); ++i)
        slides.append(QVariantMap {{QStringLiteral("id"), QStringLiteral("preview-%1").arg(i)},
            {QStringLiteral("itemId"), QStringLiteral("preview")},
            {QStringLiteral("type"), QStringLiteral("song")}, {QStringLiteral("title"), title},
            {QStringLiteral("content"), m_stanzas.at(i)}});
    return slides;
}

void SongFormEditor::start(const QString &songId)
{
    // m_latest is reset and every flag cleared before reload. reload fetches only for a non-empty
    // songId, so an empty id leaves a fresh form for a new song.
    m_latest.reset();
    m_songId = songId;
    m_fields = SongFields();
    m_stanzas.clear();
    m_selected = 0;
    m_error.clear();
    m_titleError.clear();
    m_loading = false;
    m_loaded = false;
    m_saving = false;
    emit addressChanged();
    emit fieldsChanged();
    emit stateChanged();
    reload();
}

void SongFormEditor::caretAt(int position)
{
    setSelectedStanza(stanzaIndexAtCaret(m_fields.lyrics, position));
}

void SongFormEditor::reload()
{
    if (m_complete && !m_organizationId.isEmpty() && editing())
        load();
}

QCoro::Task<> SongFormEditor::load()
{
    const auto ticket = m_latest.next();
    const QString path
        = QStringLiteral("/api/organizations/%1/worship/songs/%2").arg(m_organizationId, m_songId);
    m_loading = true;
    m_loaded = false;
    m_error.clear();
    emit stateChanged();
    std::optional<QJsonObject> song;
    try {
        song = (co_await ApiClient::instance()->get(path)).toObject();
    } catch (...) {
    }
    if (!ticket)
        co_return;
    m_loading = false;
    // On failure the fields keep their previous contents, but m_loaded stays false, so canSave
    // blocks any save in edit mode.
    if (song) {
        m_fields = loadSong(*song);
        m_stanzas = splitStanzas(m_fields.lyrics);
        m_selected = 0;
        m_loaded = true;
        emit fieldsChanged();
    } else {
        m_error = QStringLiteral("No se pudo cargar el canto");
    }
    emit stateChanged();
}

void SongFormEditor::save()
{
    // Refused while saving, and in edit mode until the song has loaded.
    if (!canSave())
        return;
    m_titleError = formError(m_fields);
    if (!m_titleError.isEmpty()) {
        emit stateChanged();
        return;
    }
    send();
}

QCoro::Task<> SongFormEditor::send()
{
    const auto ticket = m_latest.next();
    const QString base = QStringLiteral("/api/organizations/%1/worship/songs").arg(m_organizationId);
    // The id and body are captured before the request, so edits made while it runs are not part of
    // this save.
    const QString songId = m_songId;
    const QJsonObject body = formBody(m_fields, m_keepsNotes);
    m_saving = true;
    m_error.clear();
    emit stateChanged();
    QString savedId;
    try {
        if (songId.isEmpty()) {
            // An answer without an id counts as a failure, just like an exception.
            savedId = (co_await ApiClient::instance()->post(base, body)).toObject().value(u"id").toString();
        } else {
            co_await ApiClient::instance()->patch(base + u'/' + songId, body);
            savedId = songId;
        }
    } catch (...) {
    }
    if (!ticket)
        co_return;
    m_saving = false;
    if (savedId.isEmpty())
        m_error = QStringLiteral("No se pudo guardar el canto");
    emit stateChanged();
    // stateChanged goes out first, so listeners of saved already see saving as false.
    if (!savedId.isEmpty())
        emit saved(savedId);
}
