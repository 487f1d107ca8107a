#pragma once

#include "Async.h"
#include "SongForm.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The import screen: pasted text into one song, or a file analysed (nothing stored) and then
// imported. The file tab follows `FileImportFlow`; answers for a file no longer shown are dropped.
class SongImportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId MEMBER m_organizationId NOTIFY organizationIdChanged)
    // Pasted text
    Q_PROPERTY(QString title MEMBER m_title NOTIFY pasteChanged)
    Q_PROPERTY(QString author MEMBER m_author NOTIFY pasteChanged)
    Q_PROPERTY(QString category MEMBER m_category NOTIFY pasteChanged)
    Q_PROPERTY(QString rawText READ rawText WRITE setRawText NOTIFY pasteChanged)
    // {label, text} per section the tags make
    Q_PROPERTY(QVariantList sections READ sections NOTIFY pasteChanged)
    Q_PROPERTY(QString pasteError READ pasteError NOTIFY pasteStateChanged)
    Q_PROPERTY(bool pasting READ pasting NOTIFY pasteStateChanged)
    // File
    Q_PROPERTY(QString fileState READ fileState NOTIFY fileChanged) // idle, analysing, previewing, importing
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY fileChanged)
    Q_PROPERTY(QString detectedLine READ detectedLine NOTIFY fileChanged)
    // {title, author, sections (text), hasChords} per detected song
    Q_PROPERTY(QVariantList previewSongs READ previewSongs NOTIFY fileChanged)
    Q_PROPERTY(QString importButtonText READ importButtonText NOTIFY fileChanged)
    Q_PROPERTY(QString fileError READ fileError NOTIFY fileChanged)
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY fileChanged)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    // The migration guide is a page of the service, opened in the browser.
    Q_PROPERTY(QString guideUrl READ guideUrl CONSTANT)

public:
    explicit SongImportController(QObject *parent = nullptr);

    QString rawText() const { return m_rawText; }
    void setRawText(const QString &text);
    QVariantList sections() const { return m_sections; }
    QString pasteError() const { return m_pasteError; }
    bool pasting() const { return m_pasting; }

    QString fileState() const;
    QString fileName() const { return m_flow.fileName(); }
    bool hasPreview() const { return m_flow.hasPreview(); }
    QString detectedLine() const;
    QVariantList previewSongs() const;
    QString importButtonText() const;
    QString fileError() const { return m_flow.error(); }
    QString resultLine() const { return m_flow.result(); }
    static QVariantList categories();
    static QString guideUrl();

    // "Importar canto": `imported(songId)` when the service has it.
    Q_INVOKABLE void importText();
    // A chosen or dropped file (only the first of several counts).
    Q_INVOKABLE void chooseFiles(const QList<QUrl> &files);
    Q_INVOKABLE void importFile();
    Q_INVOKABLE void cancelFile();

signals:
    void organizationIdChanged();
    void pasteChanged();
    void pasteStateChanged();
    void fileChanged();
    void imported(const QString &songId);

private:
    QString base() const;
    QCoro::Task<> sendText();
    QCoro::Task<> analyse();
    QCoro::Task<> sendFile();

    QString m_organizationId;
    QString m_title;
    QString m_author;
    QString m_category;
    QString m_rawText;
    QVariantList m_sections;
    QString m_pasteError;
    bool m_pasting = false;
    marevo::worship::FileImportFlow m_flow;
    marevo::LatestAnswer m_fileAnswers;
};
