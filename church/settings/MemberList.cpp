/*
 * Reads the organization's members with a GET into the model and removes one with a DELETE
 * followed by a reload. Each reload raises m_generation and starts a read tagged with the new
 * value. Only the read whose tag still matches writes its result, so answers that arrive out of
 * order after quick id changes or repeated reloads are ignored.
 */
#include "MemberList.h"

#include "ApiClient.h"
#include "Async.h"
#include "ChurchRecords.h"
#include "ErrorMessages.h"
#include "OrganizationPaths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

using namespace marevo::church;

MemberList::MemberList(QObject *parent)
    : QObject(parent)
    , m_members(RecordListModel::create<MemberRecord>(this))
{
}

void MemberList::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    // Rows are emptied at once so the former organization's members are not shown while the new
    // read runs.
    m_members->setRecords(QList<MemberRecord>());
    emit organizationChanged();
    reload();
}

void MemberList::reload()
{
    // Calling reload twice tags the reads 1 and 2. If read 1 answers last, it is dropped at the
    // generation check.
    ++m_generation;
    m_error.clear();
    // An empty id starts no read. loading is false, and with no rows empty() becomes true.
    m_loading = !m_organizationId.isEmpty();
    emit stateChanged();
    if (m_loading)
        read(m_organizationId, m_generation);
}

QCoro::Task<> MemberList::read(QString id, int generation)
{
    const auto alive = marevo::stillAlive(this);
    QList<MemberRecord> members;
    QString error;
    try {
        const QJsonValue answer
            = co_await ApiClient::instance()->get(organizationPath(id, QStringLiteral("/members")));
        for (const QJsonValue &row : answer.toArray())
            members.append(MemberRecord::fromMap(row.toObject().toVariantMap()));
    } catch (...) {
        error = marevo::client::screenErrorMessage(std::current_exception());
    }
    if (!alive || generation != m_generation)
        co_return;
    m_loading = false;
    m_error = error;
    // On failure the previous rows stay and error is set, which keeps empty() false.
    if (error.isEmpty())
        m_members->setRecords(members);
    emit stateChanged();
}

void MemberList::remove(const QString &memberId)
{
    if (!m_organizationId.isEmpty() && !memberId.isEmpty())
        sendRemoval(m_organizationId, memberId);
}

QCoro::Task<> MemberList::sendRemoval(QString id, QString memberId)
{
    const auto alive = marevo::stillAlive(this);
    try {
        // The member id is percent-encoded so it stays one path segment: "a/b" is sent as "a%2Fb".
        co_await ApiClient::instance()->del(organizationPath(
            id, QStringLiteral("/members/") + QString::fromLatin1(QUrl::toPercentEncoding(memberId))));
    } catch (...) {
        // Not shown: the list read again says what happened.
    }
    // The list is read again after failure too, but only when the organization is unchanged.
    if (alive && id == m_organizationId)
        reload();
}
