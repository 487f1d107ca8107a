/*
 * Pure helpers for the song form and the import screen. loadSong and formBody translate between
 * the service's song JSON and the form's text fields, the paste functions check and build the
 * pasted-text request, and small formatters build the Spanish count lines. FileImportFlow is a
 * state machine that runs Idle, Analysing, Previewing, Importing, then back to Idle. Each event is
 * ignored unless the flow is in the state that expects it, so late or repeated answers cannot move
 * it.
 */
#include "SongForm.h"

#include <QJsonArray>
#include <QJsonValue>

namespace marevo::worship {

namespace {

// A missing or non-string value reads as empty text.
QString text(const QJsonObject &json, QStringView key)
{
    return json.value(key).toString();
}

QJsonValue trimmedOrNull(const QString &value)
{
    const QString trimmed = value.trimmed();
    // " Ana " is sent as "Ana"; a blank or whitespace-only text is sent as null.
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// Unlike trimmedOrNull, this does not trim, so lyrics keep their spacing; only an exactly empty
// text becomes null.
QJsonValue orNull(const QString &value)
{
    return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

} // namespace

SongFields loadSong(const QJsonObject &song)
{
    SongFields fields;
    fields.title = text(song, u"title");
    fields.author = text(song, u"author");
    fields.musicalKey = text(song, u"musicalKey");
    fields.category = text(song, u"category");
    const double tempo = song.value(u"tempo").toDouble();
    // Only 0 empties the field, and a missing or null tempo also reads as 0; 96 gives "96".
    fields.tempo = tempo == 0 ? QString() : QString::number(tempo, 'g', 10);
    fields.lyrics = text(song, u"lyrics");
    if (fields.lyrics.isEmpty()) {
        QStringList texts;
        // Sections with lyrics "A" and "B" give "A", a blank line, then "B"; with no sections the
        // field stays empty.
        for (const QJsonValue &section : song.value(u"sections").toArray())
            texts << section.toObject().value(u"lyrics").toString();
        fields.lyrics = texts.join(QStringLiteral("\n\n"));
    }
    fields.notes = text(song, u"notes");
    return fields;
}

QString formError(const SongFields &fields)
{
    return fields.title.trimmed().isEmpty() ? QStringLiteral("El titulo es requerido") : QString();
}

QJsonObject formBody(const SongFields &fields, bool withNotes)
{
    bool isNumber = false;
    // An empty or non-numeric text fails the conversion, so tempo is sent as null; " 96 " is
    // trimmed and sent as 96.
    const double tempo = fields.tempo.trimmed().toDouble(&isNumber);
    QJsonObject body {
        {QStringLiteral("title"), fields.title.trimmed()},
        {QStringLiteral("author"), trimmedOrNull(fields.author)},
        {QStringLiteral("musicalKey"), trimmedOrNull(fields.musicalKey)},
        {QStringLiteral("tempo"), isNumber ? QJsonValue(tempo) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("category"), orNull(fields.category)},
        {QStringLiteral("lyrics"), orNull(fields.lyrics)},
    };
    if (withNotes)
        body.insert(QStringLiteral("notes"), trimmedOrNull(fields.notes.value_or(QString())));
    return body;
}

QString pasteError(const QString &title, const QString &rawText)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("El titulo es requerido");
    if (rawText.trimmed().isEmpty())
        return QStringLiteral("El texto de la cancion es requerido");
    return {};
}

QJsonObject pasteBody(
    const QString &title, const QString &author, const QString &category, const QString &rawText)
{
    // The raw text goes out unchanged; only the title and author are trimmed.
    return {{QStringLiteral("title"), title.trimmed()}, {QStringLiteral("author"), trimmedOrNull(author)},
        {QStringLiteral("category"), orNull(category)}, {QStringLiteral("rawText"), rawText}};
}

int clampSelection(int selected, int stanzas)
{
    // With no stanzas the selection is 0. Otherwise a selection of 5 with 3 stanzas becomes 2, and
    // -1 becomes 0.
    if (stanzas <= 0)
        return 0;
    return std::clamp(selected, 0, stanzas - 1);
}

QString detectedLine(int total)
{
    return QStringLiteral("%1 %2 detectados")
        .arg(total)
        .arg(total == 1 ? QStringLiteral("canto") : QStringLiteral("cantos"));
}

QString sectionCountText(int sections)
{
    return QStringLiteral("%1 %2").arg(sections).arg(
        sections == 1 ? QStringLiteral("seccion") : QStringLiteral("secciones"));
}

QString importButtonText(int songs)
{
    return QStringLiteral("Importar %1 %2")
        .arg(songs)
        .arg(songs == 1 ? QStringLiteral("canto") : QStringLiteral("cantos"));
}

QString importResultLine(int imported, int total, int skipped)
{
    QString line = QStringLiteral("Se importaron %1 de %2 cantos").arg(imported).arg(total);
    // 3 imported of 5 with 0 skipped gives "Se importaron 3 de 5 cantos."
    if (skipped > 0)
        line += QStringLiteral(" (%1 omitidos)").arg(skipped);
    return line + u'.';
}

bool FileImportFlow::choose(const QString &path, const QString &name)
{
    // An empty path is refused too. A true result means the caller must now send the analysis
    // request.
    if (path.isEmpty() || m_state == State::Importing)
        return false;
    m_filePath = path;
    m_fileName = name;
    m_error.clear();
    m_result.clear();
    m_preview.reset();
    m_songs.clear();
    m_total = 0;
    m_state = State::Analysing;
    return true;
}

void FileImportFlow::analysed(int total, const QList<PreviewSong> &songs)
{
    if (m_state != State::Analysing)
        return;
    // m_preview only marks that a preview exists; total is the server's count, kept apart from the
    // song list.
    m_preview = total;
    m_total = total;
    m_songs = songs;
    m_state = State::Previewing;
}

void FileImportFlow::analysisFailed(const QString &message)
{
    if (m_state != State::Analysing)
        return;
    m_error = message;
    m_preview.reset();
    m_songs.clear();
    m_state = State::Idle;
}

bool FileImportFlow::startImport()
{
    // A preview with zero songs cannot be imported; cancel is the way out of it.
    if (m_state != State::Previewing || m_songs.isEmpty())
        return false;
    m_error.clear();
    m_state = State::Importing;
    return true;
}

void FileImportFlow::imported(int imported, int total, int skipped)
{
    if (m_state != State::Importing)
        return;
    m_result = importResultLine(imported, total, skipped);
    // Only the result line survives a finished import; the file must be chosen again.
    m_filePath.clear();
    m_fileName.clear();
    m_preview.reset();
    m_songs.clear();
    m_total = 0;
    m_state = State::Idle;
}

void FileImportFlow::importFailed(const QString &message)
{
    if (m_state != State::Importing)
        return;
    m_error = message;
    // The file path and songs are kept, so startImport can send the same file again.
    m_state = State::Previewing;
}

void FileImportFlow::cancel()
{
    // An import in flight cannot be cancelled. Cancelling clears the error but keeps the last
    // result line.
    if (m_state == State::Importing)
        return;
    m_filePath.clear();
    m_fileName.clear();
    m_preview.reset();
    m_songs.clear();
    m_total = 0;
    m_error.clear();
    m_state = State::Idle;
}

QString deleteQuestion(const QString &title)
{
    return QStringLiteral("¿Eliminar ‘%1’? Esta accion no se puede deshacer.").arg(title);
}

} // namespace marevo::worship
