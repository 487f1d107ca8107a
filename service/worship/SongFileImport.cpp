#include "SongFileImport.h"

#include "LyricText.h"

#include <QRegularExpression>
#include <QStringConverter>

namespace SongFileImport {

namespace {
const QString notText = QStringLiteral("Por ahora solo se pueden importar archivos de texto plano (.txt)");
const QString notUtf8 = QStringLiteral("El archivo no es un texto UTF-8 válido");

bool holdsChords(const QString &text)
{
    static const QRegularExpression chord(QStringLiteral(R"(\[[^\]]+\])"));
    return chord.match(text).hasMatch();
}
} // namespace

SongFileResult readPlainText(const QByteArray &bytes, const QString &fileName)
{
    if (!fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return {{}, notText};
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        return {{}, notUtf8};
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const QStringList lines = text.split(u'\n');
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty())
        ++first;
    if (first == lines.size())
        return {};
    ImportedSong song;
    song.title = lines.at(first).trimmed();
    const QString rest = lines.mid(first + 1).join(u'\n');
    for (const marevo::worship::TaggedSection &section : marevo::worship::parseSectionTags(rest)) {
        song.sections.append({section.label, marevo::worship::sectionLabel(section.label), section.text});
        song.hasChords = song.hasChords || holdsChords(section.text);
    }
    return {{song}, {}};
}

SongFileReader defaultReader()
{
    return readPlainText;
}

} // namespace SongFileImport
