#pragma once

#include "PlanningScreen.h"
#include "RecordListModel.h"

#include <QHash>
#include <qcorotask.h>

// The playlist form: title, service day and description, and (when editing) its songs: added,
// removed, moved up and down, each with its own key and notes, sent when the field is left. In edit
// mode nothing is saved before the playlist has loaded.
class PlaylistEditor : public PlanningScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY addressChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY fieldsChanged)
    Q_PROPERTY(QString day MEMBER m_day NOTIFY fieldsChanged) // yyyy-MM-dd or empty
    Q_PROPERTY(QString description MEMBER m_description NOTIFY fieldsChanged)
    Q_PROPERTY(RecordListModel *entries READ entries CONSTANT)

public:
    explicit PlaylistEditor(QObject *parent = nullptr);

    QString playlistId() const { return m_id; }
    void setPlaylistId(const QString &id);
    bool editing() const { return !m_id.isEmpty(); }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool canSave() const { return !m_saving && (!editing() || m_loaded); }
    QString errorText() const { return m_errorText; }
    RecordListModel *entries() const { return m_entries; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void addSong(const QString &songId);
    Q_INVOKABLE void removeEntry(const QString &entryId);
    // Moves the entry at `index` by `delta` (-1 up, +1 down), shows the new order at once and sends
    // it whole; nothing when the entry would leave the list.
    Q_INVOKABLE void move(int index, int delta);
    // A key ("musicalKey") or notes ("notes") typed into an entry's field: kept locally until
    // `commitEntry` sends it, when the field loses focus.
    Q_INVOKABLE void editEntry(int index, const QString &field, const QString &text);
    Q_INVOKABLE void commitEntry(int index, const QString &field);

signals:
    void stateChanged();
    void fieldsChanged();
    void created(const QString &id);
    void saved(const QString &id);

protected:
    void reload() override;

private:
    QCoro::Task<> load(bool withFields);
    QCoro::Task<> send();
    QCoro::Task<> change(QString method, QString path, std::optional<QJsonObject> body, QString failure);
    QCoro::Task<> sendOrder(QStringList order);
    QCoro::Task<> sendEntry(QString entryId, QJsonObject body, QPair<QString, QString> previous);
    void fail(const QString &text);
    QString playlistPath() const;

    QString m_id;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    QString m_errorText;
    QString m_title;
    QString m_day;
    QString m_description;
    RecordListModel *m_entries;
    // What the service holds for each entry's key and notes, to send only a real change.
    QHash<QString, QPair<QString, QString>> m_stored;
    marevo::LatestAnswer m_latest;
};
