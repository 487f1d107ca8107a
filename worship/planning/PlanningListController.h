#pragma once

#include "PlanningScreen.h"
#include "RecordListModel.h"

#include <qcorotask.h>

// The list screens: the organization's service lists (`kind` "services") or playlists
// ("playlists"). A failed read is shown as a failure with a retry, not as an empty list.
class PlanningListController : public PlanningScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *rows READ rows CONSTANT)

public:
    explicit PlanningListController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    RecordListModel *rows() const;

    Q_INVOKABLE void retry() { reload(); }

signals:
    void stateChanged();

protected:
    void reload() override;

private:
    QCoro::Task<> load();
    bool playlists() const { return m_kind == u"playlists"; }

    QString m_kind = QStringLiteral("services");
    bool m_loading = false;
    bool m_failed = false;
    RecordListModel *m_services;
    RecordListModel *m_playlists;
    marevo::LatestAnswer m_latest;
};
