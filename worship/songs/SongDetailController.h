/*
 * Declares the song screen's QML element. Two address properties drive a fetch, the read-only
 * display properties share one stateChanged signal, and the edit and delete flags follow
 * roleChanged. The parser-status hooks let it wait for component completion before its first
 * request.
 */
#pragma once

#include "Async.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The song screen: the song read on entry, what the current role may do with it, and its deletion.
class SongDetailController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString songId READ songId WRITE setSongId NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool notFound READ notFound NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString author READ author NOTIFY stateChanged)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY stateChanged)
    Q_PROPERTY(QString musicalKey READ musicalKey NOTIFY stateChanged)
    Q_PROPERTY(QString tempo READ tempo NOTIFY stateChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY stateChanged)
    Q_PROPERTY(QString lyrics READ lyrics NOTIFY stateChanged)
    // {label, text} per section, for a song without lyrics.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY stateChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY roleChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY roleChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY stateChanged)

public:
    explicit SongDetailController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString songId() const { return m_songId; }
    void setSongId(const QString &id);
    bool loading() const { return m_loading; }
    bool notFound() const { return m_notFound; }
    QString title() const { return m_title; }
    QString author() const { return m_author; }
    QString categoryLabel() const { return m_categoryLabel; }
    QString musicalKey() const { return m_key; }
    QString tempo() const { return m_tempo; }
    QString notes() const { return m_notes; }
    QString lyrics() const { return m_lyrics; }
    QVariantList sections() const { return m_sections; }
    bool canEdit() const;
    bool canDelete() const;
    bool deleting() const { return m_deleting; }

    // After the user consented: deletes, then `deleted()`; a failure only ends the busy state.
    Q_INVOKABLE void remove();

    // Nothing needs preparing before the properties are set; only completion matters.
    void classBegin() override { }
    void componentComplete() override;

signals:
    // Shared by organizationId and songId, so a change to either one notifies both properties.
    void addressChanged();
    // One signal covers loading, notFound, deleting and every song field, so any reload refreshes
    // every binding.
    void stateChanged();
    // Emitted on organization-context changes and on a new organization id. canEdit and canDelete
    // are recomputed on each read.
    void roleChanged();
    void deleted();

private:
    QString role() const;
    void reload();
    QCoro::Task<> load();
    QCoro::Task<> sendDelete();

    QString m_organizationId;
    QString m_songId;
    // Set in componentComplete; until then reload does nothing.
    bool m_complete = false;
    bool m_loading = false;
    bool m_notFound = false;
    // True from the start of a delete until its answer arrives; remove refuses a second request in
    // the meantime.
    bool m_deleting = false;
    QString m_title;
    QString m_author;
    QString m_categoryLabel;
    QString m_key;
    QString m_tempo;
    QString m_notes;
    QString m_lyrics;
    // QVariantMaps with label and text keys, rebuilt on each load.
    QVariantList m_sections;
    // Source of the ticket that each load checks after its request.
    marevo::LatestAnswer m_latest;
};
