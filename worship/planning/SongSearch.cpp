/*
 * Runs song searches for the picker. While the picker is active, typing or choosing a category
 * restarts a 300 ms single-shot timer, so a request is sent only after a pause. Opening and repeat
 * both search at once. Each search builds its query from the trimmed text and the category, and an
 * answer whose ticket tests false after the await changes nothing.
 */
#include "SongSearch.h"

#include "ApiClient.h"
#include "PlanningRecords.h"

#include <QJsonArray>
#include <QUrl>

SongSearch::SongSearch(QObject *parent)
    : QObject(parent)
    , m_results(RecordListModel::create<SongResultRow>(this))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, [this] { search(); });
}

void SongSearch::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (m_active) {
        // Opening shows the results for the text kept from last time at once.
        m_timer.stop();
        search();
    } else {
        m_timer.stop();
        // Closing stops the timer and, if a search is running, clears the searching flag at once
        // rather than waiting for its answer.
        m_latest.reset();
        if (m_searching) {
            m_searching = false;
            emit resultsChanged();
        }
    }
}

void SongSearch::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    if (m_active)
        m_timer.start();
}

void SongSearch::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit textChanged();
    if (m_active)
        m_timer.start();
}

void SongSearch::repeat()
{
    m_timer.stop();
    if (m_active)
        search();
}

QCoro::Task<> SongSearch::search()
{
    if (m_organizationId.isEmpty())
        co_return;
    const auto ticket = m_latest.next();
    QString path = QStringLiteral("/api/organizations/%1/worship/songs").arg(m_organizationId);
    QStringList query;
    const QString text = m_text.trimmed();
    // Each part is percent-encoded and left out when empty: text " a b " with category "x" gives
    // ?q=a%20b&category=x.
    if (!text.isEmpty())
        query.append(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
    if (!m_category.isEmpty())
        query.append(QStringLiteral("category=") + QString::fromLatin1(QUrl::toPercentEncoding(m_category)));
    if (!query.isEmpty())
        path += u'?' + query.join(u'&');
    m_searching = true;
    emit resultsChanged();
    QJsonArray songs;
    try {
        // A failed request leaves songs empty, so the results are cleared rather than kept.
        songs = (co_await ApiClient::instance()->get(path)).toArray();
    } catch (...) {
    }
    if (!ticket)
        co_return;
    QList<SongResultRow> rows;
    for (const QJsonValue &song : songs)
        rows.append(SongResultRow::fromJson(song.toObject()));
    m_results->setRecords(rows);
    m_searching = false;
    emit resultsChanged();
}
