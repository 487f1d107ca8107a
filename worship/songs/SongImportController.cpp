/*
 * Backs the import screen's two tabs. The paste tab parses the typed text into labelled sections
 * as it changes, then posts title, author, category and raw text to the import endpoint and emits
 * imported with the new id. The file tab keeps its state in a FileImportFlow: choosing a file
 * uploads it with preview=true, and importing uploads it again for real. Each file answer is
 * applied only if its m_fileAnswers ticket still tests true, and every file-tab change is
 * announced through fileChanged.
 */
#include "SongImportController.h"

#include "ApiClient.h"
#include "ErrorMessages.h"
#include "LyricText.h"
#include "MultipartForm.h"
#include "SongFormEditor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

using namespace marevo::worship;

namespace {
// Passed to errorText, together with the caught exception, for both the analysis upload and the
// import upload.
const QString kFileFailed
    = QStringLiteral("No se pudo procesar el archivo. Intentalo de nuevo en un momento.");
} // namespace

SongImportController::SongImportController(QObject *parent)
    : QObject(parent)
{
}

QString SongImportController::base() const
{
    return QStringLiteral("/api/organizations/%1/worship/songs").arg(m_organizationId);
}

QVariantList SongImportController::categories()
{
    return SongFormEditor::categories();
}

QString SongImportController::guideUrl()
{
    return ApiClient::instance()->mediaUrl(QStringLiteral("/docs/guides/migrate-songs"));
}

void SongImportController::setRawText(const QString &text)
{
    // Unchanged text skips the re-parse; otherwise the section preview is rebuilt from
    // parseSectionTags on every edit.
    if (text == m_rawText)
        return;
    m_rawText = text;
    m_sections.clear();
    for (const TaggedSection &section : parseSectionTags(text))
        m_sections.append(QVariantMap {
            {QStringLiteral("label"), sectionLabel(section.label)}, {QStringLiteral("text"), section.text}});
    emit pasteChanged();
}

void SongImportController::importText()
{
    if (m_pasting)
        return;
    // The error is emitted even when empty, which clears one left by an earlier attempt.
    m_pasteError = marevo::worship::pasteError(m_title, m_rawText);
    emit pasteStateChanged();
    if (m_pasteError.isEmpty())
        sendText();
}

QCoro::Task<> SongImportController::sendText()
{
    const auto alive = marevo::stillAlive(this);
    const QString path = base() + QStringLiteral("/import");
    const QJsonObject body = pasteBody(m_title, m_author, m_category, m_rawText);
    m_pasting = true;
    emit pasteStateChanged();
    QString id;
    try {
        id = (co_await ApiClient::instance()->post(path, body)).toObject().value(u"id").toString();
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_pasting = false;
    // A missing id in the answer is treated like a failed request.
    m_pasteError = id.isEmpty() ? QStringLiteral("No se pudo importar el canto") : QString();
    emit pasteStateChanged();
    if (!id.isEmpty())
        emit imported(id);
}

QString SongImportController::fileState() const
{
    switch (m_flow.state()) {
    case FileImportFlow::State::Analysing:
        return QStringLiteral("analysing");
    case FileImportFlow::State::Previewing:
        return QStringLiteral("previewing");
    case FileImportFlow::State::Importing:
        return QStringLiteral("importing");
    case FileImportFlow::State::Idle:
        break;
    }
    return QStringLiteral("idle");
}

QString SongImportController::detectedLine() const
{
    return marevo::worship::detectedLine(m_flow.total());
}

QVariantList SongImportController::previewSongs() const
{
    QVariantList list;
    for (const FileImportFlow::PreviewSong &song : m_flow.songs())
        list.append(
            QVariantMap {{QStringLiteral("title"), song.title}, {QStringLiteral("author"), song.author},
                {QStringLiteral("sections"), sectionCountText(song.sections)},
                {QStringLiteral("hasChords"), song.hasChords}});
    return list;
}

QString SongImportController::importButtonText() const
{
    // Counts the listed songs rather than the server's total, so the button and the detected line
    // can show different numbers.
    return marevo::worship::importButtonText(int(m_flow.songs().size()));
}

void SongImportController::chooseFiles(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    // Only the first URL is used. A URL with no local file gives an empty path, which choose
    // refuses.
    const QString path = files.first().toLocalFile();
    if (!m_flow.choose(path, QFileInfo(path).fileName()))
        return;
    emit fileChanged();
    analyse();
}

QCoro::Task<> SongImportController::analyse()
{
    const auto ticket = m_fileAnswers.next();
    MultipartForm form;
    form.addFile("file", m_flow.filePath());
    const QString path = base() + QStringLiteral("/import-file?preview=true");
    std::optional<QJsonObject> preview;
    QString error;
    try {
        preview = (co_await ApiClient::instance()->upload(path, form)).toObject();
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), kFileFailed, marevo::client::BareStatus::TableText);
    }
    // A false ticket drops the answer. If the ticket passes but the flow has since left Analysing,
    // analysed and analysisFailed ignore the answer as well.
    if (!ticket)
        co_return;
    if (preview) {
        QList<FileImportFlow::PreviewSong> songs;
        // Each listed song is read field by field; missing fields become empty text, 0 or false.
        for (const QJsonValue &item : preview->value(u"songs").toArray()) {
            const QJsonObject song = item.toObject();
            songs.append({song.value(u"title").toString(), song.value(u"author").toString(),
                song.value(u"sections").toInt(), song.value(u"hasChords").toBool()});
        }
        m_flow.analysed(preview->value(u"total").toInt(), songs);
    } else {
        m_flow.analysisFailed(error);
    }
    emit fileChanged();
}

void SongImportController::importFile()
{
    if (!m_flow.startImport())
        return;
    emit fileChanged();
    sendFile();
}

QCoro::Task<> SongImportController::sendFile()
{
    // Uploads the same file path again, this time without preview=true.
    const auto ticket = m_fileAnswers.next();
    MultipartForm form;
    form.addFile("file", m_flow.filePath());
    const QString path = base() + QStringLiteral("/import-file");
    std::optional<QJsonObject> result;
    QString error;
    try {
        result = (co_await ApiClient::instance()->upload(path, form)).toObject();
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), kFileFailed, marevo::client::BareStatus::TableText);
    }
    if (!ticket)
        co_return;
    // imported, total and skipped come straight from the answer into the flow's result line.
    if (result)
        m_flow.imported(result->value(u"imported").toInt(), result->value(u"total").toInt(),
            result->value(u"skipped").toInt());
    else
        m_flow.importFailed(error);
    emit fileChanged();
}

void SongImportController::cancelFile()
{
    // Refused during an import, in line with FileImportFlow::cancel. Otherwise the ticket source
    // is reset and the flow returns to Idle, clearing file, preview and error.
    if (m_flow.state() == FileImportFlow::State::Importing)
        return;
    m_fileAnswers.reset();
    m_flow.cancel();
    emit fileChanged();
}
