/*
 * Owns the profile screen's two editors and its account read. componentComplete calls load, and so
 * does each saved signal from ProfileEditor. Load's read fetches the account, stores it, refills
 * the editor and emits profileChanged. The summary getters derive their text from the stored
 * record on each call.
 */
#include "ProfileController.h"

#include "ApiClient.h"
#include "Async.h"
#include "Formats.h"
#include "PasswordEditor.h"
#include "ProfileEditor.h"
#include "ProfileRules.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

using namespace marevo::shell::profile;

ProfileController::ProfileController(QObject *parent)
    : QObject(parent)
    , m_editor(new ProfileEditor(this))
    , m_password(new PasswordEditor(this))
{
    // After each successful personal-data save the account is read again, so the summary reflects
    // what the service stored.
    connect(m_editor, &ProfileEditor::saved, this, &ProfileController::load);
}

QString ProfileController::fullName() const
{
    // Trimming after the join gives "Ana" rather than "Ana " when the last name is empty.
    return QStringList {m_profile.firstName, m_profile.lastName}.join(u' ').trimmed();
}

QString ProfileController::roleLabel() const
{
    return marevo::shell::profile::roleLabel(m_profile.role);
}

QString ProfileController::memberSince() const
{
    // Also covers the default record held before any read has succeeded.
    if (!m_profile.createdAt.isValid())
        return {};
    return QStringLiteral("Miembro desde ") + Formats::longDate(m_profile.createdAt);
}

void ProfileController::load()
{
    read();
}

QCoro::Task<> ProfileController::read()
{
    const auto alive = marevo::stillAlive(this);
    // Only the newest read applies, should a save's read overtake an earlier one.
    const int ticket = ++m_reads;
    std::optional<ProfileRecord> record;
    try {
        const QJsonValue data = co_await ApiClient::instance()->get(QStringLiteral("/api/users/me"));
        // Any exception from the request leaves record empty, which counts as a failed read below.
        record = ProfileRecord::fromJson(data.toObject());
    } catch (...) {
    }
    // A later read has bumped m_reads, so this older result is discarded, including its failure
    // message.
    if (!alive || ticket != m_reads)
        co_return;
    if (record) {
        m_profile = *record;
        m_loaded = true;
        m_editor->fill(m_profile);
        emit profileChanged();
    } else {
        // A failed read keeps the previous profile and m_loaded; only the editor shows the
        // failure.
        m_editor->showLoadFailure();
    }
    // isLoading turns false after the first read, whether it succeeded or failed; later reads find
    // it already false.
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
}
