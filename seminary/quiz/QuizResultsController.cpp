/*
 * Loads a quiz's results once the address is complete and keeps them as display strings and
 * attempt rows. load clears the list and the flags, awaits the service, and, if it is still the
 * newest request, reads the title, the three figures and one QuizAttemptRow per listed attempt.
 */
#include "QuizResultsController.h"

#include "ApiClient.h"
#include "QuizRecords.h"
#include "SeminaryRules.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace marevo::seminary;

QuizResultsController::QuizResultsController(QObject *parent)
    : QObject(parent)
    , m_attempts(RecordListModel::create<QuizAttemptRow>(this))
{
}

void QuizResultsController::componentComplete()
{
    // Loading waits for this point, so properties set at creation lead to one request.
    m_complete = true;
    reload();
}

void QuizResultsController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
    reload();
}

void QuizResultsController::setCourseSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit addressChanged();
}

void QuizResultsController::setQuizId(const QString &id)
{
    if (id == m_quizId)
        return;
    m_quizId = id;
    emit addressChanged();
    reload();
}

QString QuizResultsController::backLink() const
{
    return courseScreenLink(m_organizationId, m_slug);
}

void QuizResultsController::reload()
{
    if (m_complete && !m_organizationId.isEmpty() && !m_quizId.isEmpty())
        load();
}

QCoro::Task<> QuizResultsController::load()
{
    // Rows are cleared before the request, so another quiz's attempts never show while loading.
    const auto ticket = m_latest.next();
    m_loading = true;
    m_failed = false;
    m_empty = false;
    m_attempts->setRecords(QList<QuizAttemptRow>());
    emit stateChanged();

    QJsonValue answer;
    bool failed = false;
    try {
        answer = co_await ApiClient::instance()->get(
            QStringLiteral("/api/organizations/%1/quizzes/%2/results").arg(m_organizationId, m_quizId));
    } catch (...) {
        // No message is kept; the screen only learns that the request failed.
        failed = true;
    }
    if (!ticket)
        co_return;

    m_loading = false;
    m_failed = failed;
    // A failed request leaves answer undefined, so this object is empty: the title is empty, the
    // figures are scoreNumber(0) and there are no rows. empty stays false, so the failure shows
    // instead.
    const QJsonObject results = answer.toObject();
    m_empty = !failed && results.isEmpty();
    m_title = results.value(u"quiz").toObject().value(u"title").toString();
    const QJsonObject stats = results.value(u"stats").toObject();
    // Missing figures read as 0 before they are formatted.
    m_totalAttempts = scoreNumber(stats.value(u"totalAttempts").toDouble());
    m_passedCount = scoreNumber(stats.value(u"passedCount").toDouble());
    m_averageScore = scoreNumber(stats.value(u"averageScore").toDouble());
    QList<QuizAttemptRow> rows;
    for (const QJsonValue &attempt : results.value(u"attempts").toArray())
        rows.append(QuizAttemptRow::fromJson(attempt.toObject()));
    m_attempts->setRecords(rows);
    emit stateChanged();
}
