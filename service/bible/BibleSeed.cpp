#include "BibleSeed.h"

#include "bible/BibleBookIds.h"
#include "db/Database.h"
#include "seed/SeedContext.h"

#include <QRegularExpression>

#include <cstring>
#include <optional>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

namespace {

using Passage = BibleSeed::Passage;
using KjvBook = sword::VersificationMgr::Book;

// The catalogue counts chapters as the KJV versification does; references are checked against its
// chapter and verse counts.
const sword::VersificationMgr::System &kjv()
{
    return *sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("KJV");
}

// The library's own book-name lookup (English names and abbreviations: "Psalm", "1 Kings",
// "Song of Solomon"). Its reference parser is not used: it carries a reference past a book's end
// into the next book ("Psalm 200:1" becomes Song of Solomon 7:1).
class BookNames : public sword::VerseKey
{
public:
    BookNames()
    {
        sword::SWLog::getSystemLog()->setLogLevel(0);
        setVersificationSystem("KJV");
        setLocale("en");
    }

    const KjvBook *find(const QString &name) const
    {
        const int number = getBookFromAbbrev(name.toUtf8().constData());
        return number < 1 || number > kjv().getBookCount() ? nullptr : kjv().getBook(number - 1);
    }
};

std::optional<Passage> passageIn(const KjvBook *kjvBook, int chapter, int verse)
{
    if (!kjvBook || chapter < 1 || chapter > kjvBook->getChapterMax() || verse < 1
        || verse > kjvBook->getVerseMax(chapter))
        return std::nullopt;
    const marevo::bible::BibleBook *book
        = BibleBookIds::fromOsis(QString::fromLatin1(kjvBook->getOSISName()));
    if (!book || chapter > book->chapters)
        return std::nullopt;
    return Passage {book->id, chapter, verse};
}

// Written references: "Isaiah 61:2; 66:10,13", "See Job 9:8", "2 Kings 6:31–7:20",
// "Deuteronomy 32:43 LXX". Passages are separated by ";"; one without a book continues the
// previous one's; after chapter:verse may come a range end and more verses after commas.
QList<Passage> writtenPassages(const QString &text)
{
    const BookNames names;
    static const QRegularExpression pointer(QStringLiteral("^(?:see(?:\\s+also)?|cf\\.?|compare)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reference(QStringLiteral(
        "^(?:(.*?)\\s+)?(\\d+):(\\d+)((?:\\s*-\\s*\\d+(?::\\d+)?)?(?:\\s*,\\s*\\d+(?:\\s*-\\s*\\d+)?)*)"));
    static const QRegularExpression moreVerses(QStringLiteral(",\\s*(\\d+)"));
    QString dashed = text;
    dashed.replace(QChar(0x2013), u'-').replace(QChar(0x2014), u'-');
    QList<Passage> passages;
    const KjvBook *book = nullptr;
    for (QString part : dashed.split(u';')) {
        part = part.trimmed().remove(pointer);
        const QRegularExpressionMatch match = reference.match(part);
        // What cannot be read also ends the book a following passage would continue.
        if (!match.hasMatch()) {
            book = nullptr;
            continue;
        }
        if (match.hasCaptured(1) && !match.captured(1).isEmpty())
            book = names.find(match.captured(1));
        const int chapter = match.captured(2).toInt();
        QList<int> verses = {match.captured(3).toInt()};
        for (auto more = moreVerses.globalMatch(match.captured(4)); more.hasNext();)
            verses.append(more.next().captured(1).toInt());
        for (const int verse : verses) {
            if (const auto passage = passageIn(book, chapter, verse))
                passages.append(*passage);
        }
    }
    return passages;
}

// osisRef values: "Isa.57.15-Isa.57.16 Ps.23.1", optionally with a work prefix ("Bible:...").
QList<Passage> osisPassages(const QString &osisRef)
{
    // Only a range's start: it follows the start of the value or a space, never a "-".
    static const QRegularExpression start(QStringLiteral("(?:^|\\s)(?:[\\w.]+:)?(\\w+)\\.(\\d+)\\.(\\d+)"));
    QList<Passage> passages;
    for (auto found = start.globalMatch(osisRef); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        // Counted from 1, -1 for a name the versification lacks.
        const int number = kjv().getBookNumberByOSISName(match.captured(1).toLatin1().constData());
        if (number < 1)
            continue;
        const auto passage
            = passageIn(kjv().getBook(number - 1), match.captured(2).toInt(), match.captured(3).toInt());
        if (passage)
            passages.append(*passage);
    }
    return passages;
}

} // namespace

const QList<BibleSeed::Source> &BibleSeed::sources()
{
    static const QList<Source> list = {
        {QStringLiteral("rv1909"), QStringLiteral("spaRV1909eb"), QStringLiteral("Reina-Valera 1909"),
            QStringLiteral("RV1909")},
        {QStringLiteral("web"), QStringLiteral("engWEB2015eb"), QStringLiteral("World English Bible"),
            QStringLiteral("WEB")},
        {QStringLiteral("kjv"), QStringLiteral("engKJV2006eb"), QStringLiteral("King James Version"),
            QStringLiteral("KJV")},
    };
    return list;
}

QString BibleSeed::plainText(const QString &osis)
{
    // Notes (footnotes, cross-reference notes) and editorial headings are not verse text.
    // Canonical titles (the psalms' superscriptions) are, so only their tags go.
    static const QRegularExpression notes(QStringLiteral("<note\\b[^>]*/>|<note\\b[^>]*>.*?</note>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression headings(
        QStringLiteral("<title\\b(?![^>]*canonical=\"true\")[^>]*>.*?</title>"),
        QRegularExpression::DotMatchesEverythingOption);
    // Some modules attach a note between two words with no space of their own.
    static const QRegularExpression gapBetweenWords(QStringLiteral("(?<=\\w)\\x{1}+(?=\\w)"));
    QString text = osis;
    // Most entries have neither; the checks keep the import fast.
    if (text.contains(QLatin1String("<note")))
        text.replace(notes, QStringLiteral("\u0001"));
    if (text.contains(QLatin1String("<title")))
        text.replace(headings, QString());
    QString plain;
    plain.reserve(text.size());
    bool inTag = false;
    for (const QChar c : std::as_const(text)) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag)
            inTag = false;
        else if (!inTag && c != u'\u00b6') // the paragraph sign some modules carry as text
            plain.append(c);
    }
    text = plain;
    if (text.contains(QChar(0x1))) {
        text.replace(gapBetweenWords, QStringLiteral(" "));
        text.remove(QChar(0x1));
    }
    if (!text.contains(u'&'))
        return text.simplified();
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

QList<BibleSeed::Passage> BibleSeed::crossReferences(const QString &osis)
{
    static const QRegularExpression notes(
        QStringLiteral("<note\\b[^>]*\\btype=\"crossReference\"[^>]*>(.*?)</note>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression references(QStringLiteral("<reference\\b([^>]*)>(.*?)</reference>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression osisRef(QStringLiteral("\\bosisRef=\"([^\"]*)\""));
    QList<Passage> passages;
    for (auto note = notes.globalMatch(osis); note.hasNext();) {
        for (auto reference = references.globalMatch(note.next().captured(1)); reference.hasNext();) {
            const QRegularExpressionMatch match = reference.next();
            const QString attributes = match.captured(1);
            // The note's anchor ("5:3"), not a passage it points to.
            if (attributes.contains(QLatin1String("annotateRef")))
                continue;
            const QRegularExpressionMatch ref = osisRef.match(attributes);
            const QList<Passage> found = ref.hasMatch() ? osisPassages(ref.captured(1))
                                                        : writtenPassages(plainText(match.captured(2)));
            for (const Passage &passage : found) {
                if (!passages.contains(passage))
                    passages.append(passage);
            }
        }
    }
    return passages;
}

void BibleSeed::run(SeedContext &context, const QStringList &versionIds)
{
    if (versionIds.isEmpty())
        return;
    // The library reports missing folders and modules on standard error; the service stays quiet.
    sword::SWLog::getSystemLog()->setLogLevel(0);
    // The raw OSIS entries are cleaned here (plainText), so no render filters are needed.
    sword::SWMgr manager;

    Database &db = context.db();
    QSqlQuery insertVerse
        = db.prepare(QStringLiteral("INSERT INTO bible_verses (version_id, book_id, chapter, verse, text)"
                                    " VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
    QSqlQuery insertReference
        = db.prepare(QStringLiteral("INSERT INTO bible_cross_references"
                                    " (book_id, chapter, verse, target_book_id, target_chapter, target_verse)"
                                    " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
    // Rows are written in short transactions of a few hundred, so an import on its own connection
    // beside the running service holds the write lock for milliseconds at a time, and the
    // service's writers (which wait for it on their event loop) are never held up for long.
    // Inside the demo seed's one transaction these are savepoints and change nothing.
    constexpr qsizetype rowsPerTransaction = 400;
    QList<QVariantList> verseRows;
    QList<QVariantList> referenceRows;
    const auto flush = [&] {
        if (verseRows.isEmpty() && referenceRows.isEmpty())
            return;
        db.transaction([&] {
            for (const QVariantList &row : std::as_const(verseRows))
                Database::run(insertVerse, row);
            for (const QVariantList &row : std::as_const(referenceRows))
                Database::run(insertReference, row);
        });
        verseRows.clear();
        referenceRows.clear();
    };
    // After the versions already stored, so an import beside them does not become the first one
    // (the version of the addresses without one) before its text is all there.
    int position
        = db.scalar(QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM bible_versions")).toInt();
    for (const Source &source : sources()) {
        sword::SWModule *module = manager.getModule(source.module.toUtf8().constData());
        if (!module)
            continue;
        auto *key = dynamic_cast<sword::VerseKey *>(module->getKey());
        if (!key)
            continue;
        const bool withText = versionIds.contains(source.id);
        if (withText) {
            db.exec(QStringLiteral(
                        "INSERT INTO bible_versions (id, name, abbreviation, position) VALUES (?, ?, ?, ?)"),
                {source.id, source.name, source.abbreviation, position++});
        }
        key->setIntros(false);
        int currentIndex = -1;
        const marevo::bible::BibleBook *book = nullptr;
        for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
            const int chapter = key->getChapter();
            const int verse = key->getVerse();
            if (chapter < 1 || verse < 1)
                continue;
            const int bookIndex = key->getTestament() * 1000 + key->getBook();
            if (bookIndex != currentIndex) {
                currentIndex = bookIndex;
                book = BibleBookIds::fromOsis(QString::fromLatin1(key->getOSISBookName()));
            }
            if (!book)
                continue;
            const char *raw = module->getRawEntry();
            if (withText) {
                const QString text = plainText(QString::fromUtf8(raw));
                if (!text.isEmpty())
                    verseRows.append({source.id, book->id, chapter, verse, text});
            }
            // Few entries carry one; the check keeps the other modules' pass fast.
            if (!std::strstr(raw, "crossReference"))
                continue;
            for (const Passage &target : crossReferences(QString::fromUtf8(raw))) {
                if (target != Passage {book->id, chapter, verse})
                    referenceRows.append(
                        {book->id, chapter, verse, target.bookId, target.chapter, target.verse});
            }
            if (verseRows.size() + referenceRows.size() >= rowsPerTransaction)
                flush();
        }
        flush();
    }
}
