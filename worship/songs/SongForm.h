#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The song form and the import screen's rules, without a screen: how a song loads into the form,
// what a save sends, the pasted-text checks, the file tab's states and its lines.
namespace marevo::worship {

struct SongFields
{
    QString title;
    QString author;
    QString musicalKey;
    QString tempo; // the field's text
    QString category; // empty: "Sin categoria"
    QString lyrics;
    std::optional<QString> notes; // the loaded notes, sent back by the editor screen only
};

// Null becomes empty text; tempo 0 or null an empty field; the lyric field takes `lyrics`, else the
// sections' texts joined by one blank line.
SongFields loadSong(const QJsonObject &song);
// "El titulo es requerido" for a blank title; nothing when the form may be sent.
QString formError(const SongFields &fields);
// Trimmed texts, null when empty; tempo a number or null; lyrics as typed; notes only when asked.
QJsonObject formBody(const SongFields &fields, bool withNotes);

// Pasted-text import: the title is checked first, then the text.
QString pasteError(const QString &title, const QString &rawText);
QJsonObject pasteBody(
    const QString &title, const QString &author, const QString &category, const QString &rawText);

// The selected preview card after the text changed: moved back to the last stanza when past it.
int clampSelection(int selected, int stanzas);

// The count, "canto" or "cantos", then "detectados": "1 canto detectados", "3 cantos detectados".
QString detectedLine(int total);
QString sectionCountText(int sections); // "1 seccion", "2 secciones"
QString importButtonText(int songs); // "Importar 1 canto", "Importar 3 cantos"
// "Se importaron 1 de 3 cantos (2 omitidos)." — the parenthesis only with skipped songs.
QString importResultLine(int imported, int total, int skipped);

// The delete dialog's question, the title between typographic single quotes.
QString deleteQuestion(const QString &title);

// The file tab's states. Every event returns whether a request must go out now.
class FileImportFlow
{
public:
    enum class State { Idle, Analysing, Previewing, Importing };
    struct PreviewSong
    {
        QString title;
        QString author;
        int sections = 0;
        bool hasChords = false;
    };

    State state() const { return m_state; }
    QString fileName() const { return m_fileName; }
    QString filePath() const { return m_filePath; }
    bool hasPreview() const { return m_preview.has_value(); }
    int total() const { return m_total; }
    const QList<PreviewSong> &songs() const { return m_songs; }
    QString error() const { return m_error; }
    QString result() const { return m_result; }

    // A chosen or dropped file (the first of several): everything shown before is cleared and the
    // file goes for analysis (a newer choice replaces one still being analysed; none while importing).
    bool choose(const QString &path, const QString &name);
    void analysed(int total, const QList<PreviewSong> &songs);
    // A failed analysis leaves no preview.
    void analysisFailed(const QString &message);
    // The same file again, for real; only from a preview with songs.
    bool startImport();
    void imported(int imported, int total, int skipped);
    // A failed import keeps the preview, to try again.
    void importFailed(const QString &message);
    // "Cancelar": back to the start without a request.
    void cancel();

private:
    State m_state = State::Idle;
    QString m_filePath;
    QString m_fileName;
    std::optional<int> m_preview;
    int m_total = 0;
    QList<PreviewSong> m_songs;
    QString m_error;
    QString m_result;
};

} // namespace marevo::worship
