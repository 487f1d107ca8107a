#pragma once

#include "Async.h"
#include "SongForm.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The song form's backend, for the editor screen (and the quick-project dialog): reads the song
// when editing, checks and sends the form, and cuts the lyric field into preview slides. In edit
// mode nothing can be saved until the song has loaded: saving the empty form left by a failed
// read would wipe the song.
class SongFormEditor : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString songId READ songId WRITE setSongId NOTIFY addressChanged)
    // The editor screen sends the loaded notes back; the dialog sends none.
    Q_PROPERTY(bool keepsNotes MEMBER m_keepsNotes NOTIFY addressChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString titleError READ titleError NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString author READ author WRITE setAuthor NOTIFY fieldsChanged)
    Q_PROPERTY(QString musicalKey READ musicalKey WRITE setMusicalKey NOTIFY fieldsChanged)
    Q_PROPERTY(QString tempo READ tempo WRITE setTempo NOTIFY fieldsChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY fieldsChanged)
    Q_PROPERTY(QString lyrics READ lyrics WRITE setLyrics NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList stanzas READ stanzas NOTIFY fieldsChanged)
    Q_PROPERTY(int selectedStanza READ selectedStanza WRITE setSelectedStanza NOTIFY fieldsChanged)
    // The stanzas as slides for the display renderer.
    Q_PROPERTY(QVariantList previewSlides READ previewSlides NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)

public:
    explicit SongFormEditor(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString songId() const { return m_songId; }
    void setSongId(const QString &id);
    bool editing() const { return !m_songId.isEmpty(); }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    bool saving() const { return m_saving; }
    bool canSave() const { return !m_saving && (!editing() || m_loaded); }
    QString errorText() const { return m_error; }
    QString titleError() const { return m_titleError; }

    QString title() const { return m_fields.title; }
    void setTitle(const QString &value);
    QString author() const { return m_fields.author; }
    void setAuthor(const QString &value);
    QString musicalKey() const { return m_fields.musicalKey; }
    void setMusicalKey(const QString &value);
    QString tempo() const { return m_fields.tempo; }
    void setTempo(const QString &value);
    QString category() const { return m_fields.category; }
    void setCategory(const QString &value);
    QString lyrics() const { return m_fields.lyrics; }
    void setLyrics(const QString &value);
    QStringList stanzas() const { return m_stanzas; }
    int selectedStanza() const { return m_selected; }
    void setSelectedStanza(int index);
    QVariantList previewSlides() const;
    static QVariantList categories();

    // Sends the form; `saved(songId)` when the service has it.
    Q_INVOKABLE void save();
    // The quick-project dialog opens: empty for a new song (fields and error cleared, first
    // slide), or the song read again.
    Q_INVOKABLE void start(const QString &songId);
    // The preview follows the caret in the lyric field.
    Q_INVOKABLE void caretAt(int position);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void stateChanged();
    void fieldsChanged();
    void saved(const QString &songId);

private:
    void reload();
    QCoro::Task<> load();
    QCoro::Task<> send();
    void setField(QString marevo::worship::SongFields::*field, const QString &value);

    QString m_organizationId;
    QString m_songId;
    bool m_keepsNotes = true;
    bool m_complete = false;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    QString m_error;
    QString m_titleError;
    marevo::worship::SongFields m_fields;
    QStringList m_stanzas;
    int m_selected = 0;
    marevo::LatestAnswer m_latest;
};
