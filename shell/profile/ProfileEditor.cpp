/*
 * Holds the personal-data form's fields and its save. Fill loads the fields from a read, while
 * setPhone and editBio mark a field as typed and keep the biography within the limit via
 * clampBioEdit. Submit validates, builds the body with profileBody and sends it, emitting saved on
 * success so the controller reads again. The loaded and typed flags decide whether phone and
 * biography go into the body.
 */
#include "ProfileEditor.h"

#include "ApiClient.h"
#include "Async.h"
#include "ProfileRules.h"

using namespace marevo::shell::profile;

ProfileEditor::ProfileEditor(QObject *parent)
    : QObject(parent)
{
}

int ProfileEditor::bioLimit() const
{
    return kBioLimit;
}

void ProfileEditor::setPhone(const QString &phone)
{
    // Marked as typed even when the value is unchanged, so any write puts the phone into the next
    // save.
    m_phoneTyped = true;
    if (phone == m_phone)
        return;
    m_phone = phone;
    emit fieldsChanged();
}

void ProfileEditor::setBio(const QString &bio)
{
    editBio(bio);
}

int ProfileEditor::editBio(const QString &text)
{
    m_bioTyped = true;
    // Compared against the current text: with 498 units held and a paste at the end making 510,
    // two units of the paste are kept and the cursor answer is 500.
    const ClampedEdit edit = clampBioEdit(m_bio, text);
    if (edit.text != m_bio) {
        m_bio = edit.text;
        emit fieldsChanged();
    }
    // setBio discards this cursor; only a caller of editBio receives it.
    return edit.cursor;
}

void ProfileEditor::fill(const ProfileRecord &record)
{
    m_firstName = record.firstName;
    m_lastName = record.lastName;
    m_phone = record.phone;
    m_bio = record.bio;
    // From here phone and bio are sent on every save, even if untouched, since their values now
    // come from the service.
    m_loaded = true;
    emit fieldsChanged();
}

void ProfileEditor::showLoadFailure()
{
    setMessage(QStringLiteral("No se pudo cargar el perfil"), true);
}

void ProfileEditor::setMessage(const QString &text, bool isError)
{
    m_message = text;
    m_messageIsError = isError;
    emit stateChanged();
}

void ProfileEditor::submit()
{
    if (m_saving)
        return;
    const QString error = profileError(m_firstName, m_lastName);
    if (!error.isEmpty()) {
        setMessage(error, true);
        return;
    }
    const QJsonObject body = profileBody(
        {m_firstName, m_lastName, m_phone, m_bio}, m_loaded || m_phoneTyped, m_loaded || m_bioTyped);
    m_saving = true;
    setMessage({}, false);
    send(body);
}

QCoro::Task<> ProfileEditor::send(QJsonObject body)
{
    const auto alive = marevo::stillAlive(this);
    bool ok = true;
    try {
        co_await ApiClient::instance()->patch(QStringLiteral("/api/users/me"), body);
    } catch (...) {
        // The form's own text, whatever the service said.
        ok = false;
    }
    if (!alive)
        co_return;
    // Cleared before setMessage, so the same stateChanged reports isSaving as false.
    m_saving = false;
    setMessage(ok ? QStringLiteral("Perfil actualizado correctamente")
                  : QStringLiteral("No se pudo actualizar el perfil"),
        !ok);
    // Connected to ProfileController::load, which starts a fresh read.
    if (ok)
        emit saved();
}
