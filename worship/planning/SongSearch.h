#pragma once

#include "Async.h"
#include "RecordListModel.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// Song search for the search dialog and the quick-project screen: while active, each change of the
// text or category searches the
// organization's songs 300 ms later (a newer change cancels the pending search). The text stays
// between openings. A failed search shows no results.
class SongSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId MEMBER m_organizationId NOTIFY organizationIdChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // A category value; empty for all.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY textChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY resultsChanged)
    Q_PROPERTY(RecordListModel *results READ results CONSTANT)

public:
    explicit SongSearch(QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    // Searches again now with what is set (after a song was saved or deleted).
    Q_INVOKABLE void repeat();
    bool searching() const { return m_searching; }
    RecordListModel *results() const { return m_results; }
    // The wait after a change; tests shorten it.
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    void organizationIdChanged();
    void activeChanged();
    void textChanged();
    void resultsChanged();

private:
    QCoro::Task<> search();

    QString m_organizationId;
    bool m_active = false;
    QString m_text;
    QString m_category;
    bool m_searching = false;
    QTimer m_timer;
    RecordListModel *m_results;
    marevo::LatestAnswer m_latest;
};
