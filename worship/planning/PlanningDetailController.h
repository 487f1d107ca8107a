/*
 * Declares the detail screen controller. `kind` and `recordId` together form the address and share
 * addressChanged; one stateChanged covers loading, notFound, the header texts, both busy flags and
 * projectError. The two row models are created once and kept, their contents replaced on each
 * load. Results of actions leave through `duplicated`, `deleted` and `projectOpened`, so the
 * screen navigates on those signals rather than on the busy flags.
 */
#pragma once

#include "PlanningScreen.h"
#include "RecordListModel.h"

#include <qcorotask.h>

// The detail screens: one service list (`kind` "services": its running order) or one playlist
// ("playlists": its songs), with duplicate, delete and, for a service, projection.
class PlanningDetailController : public PlanningScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY addressChanged)
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool notFound READ notFound NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY stateChanged)
    Q_PROPERTY(QString themeName READ themeName NOTIFY stateChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *items READ items CONSTANT)
    Q_PROPERTY(RecordListModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool duplicating READ duplicating NOTIFY stateChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY stateChanged)
    Q_PROPERTY(QString projectError READ projectError NOTIFY stateChanged)

public:
    explicit PlanningDetailController(QObject *parent = nullptr);

    QString recordId() const { return m_recordId; }
    // Ignores an id equal to the current one.
    void setRecordId(const QString &id);
    bool loading() const { return m_loading; }
    // True after any failed read, not only when the record is missing.
    bool notFound() const { return m_notFound; }
    QString title() const { return m_title; }
    QString dateText() const { return m_dateText; }
    QString themeName() const { return m_themeName; }
    QString notes() const { return m_notes; }
    // Both models always exist, but only the one matching `kind` is filled by a load.
    RecordListModel *items() const { return m_items; }
    RecordListModel *entries() const { return m_entries; }
    bool duplicating() const { return m_duplicating; }
    bool deleting() const { return m_deleting; }
    QString projectError() const { return m_projectError; }

    Q_INVOKABLE void duplicate();
    Q_INVOKABLE void remove();
    // Opens the display window where the system puts it; `projectOpened` when it is open, else the
    // reason shows and the screen stays.
    Q_INVOKABLE void project();

signals:
    void stateChanged();
    // Carries the new copy's id, only when the reply named one.
    void duplicated(const QString &id);
    // Emitted only after the delete request completed without an error.
    void deleted();
    void projectOpened();

protected:
    // The PlanningScreen hook; it starts a load only when the screen is complete and has both an
    // organization and a record id.
    void reload() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> sendDuplicate();
    QCoro::Task<> sendDelete();
    // The record's address under base(), used for reading, duplicating and deleting.
    QString path() const;
    // Any kind other than "playlists" counts as a service list.
    bool playlist() const { return m_kind == u"playlists"; }

    QString m_kind = QStringLiteral("services");
    QString m_recordId;
    bool m_loading = false;
    bool m_notFound = false;
    QString m_title;
    QString m_dateText;
    QString m_themeName;
    QString m_notes;
    RecordListModel *m_items;
    RecordListModel *m_entries;
    bool m_duplicating = false;
    bool m_deleting = false;
    QString m_projectError;
    // Hands out the ticket each load checks before applying its answer.
    marevo::LatestAnswer m_latest;
};
