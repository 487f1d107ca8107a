/*
 * Fills bible_versions and bible_verses from the SWORD modules installed on the machine. sources()
 * fixes which versions may be imported and in what order, run() walks each chosen module verse by
 * verse, and plainText() turns each raw OSIS entry into the stored text. A source whose module is
 * missing, or whose key is not a verse key, is skipped before its version row is written.
 */
#include "BibleSeed.h"

#include "SeedContext.h"
#include "bible/BibleBookIds.h"
#include "db/Database.h"

#include <QRegularExpression>

#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

// The list order is both the import order and the position order. id is what callers pass in
// versionIds, and module is the SWORD module name looked up.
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
    // A '<' opens a tag and everything up to the next '>' is dropped; a '>' outside a tag is kept
    // as text.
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
    // Entities are decoded after tag stripping, so a decoded '<' is never taken for a tag. &amp;
    // goes last, so "&amp;lt;" ends as "&lt;" rather than "<".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

void BibleSeed::run(SeedContext &context, const QStringList &versionIds)
{
    // An empty list returns before any SWORD manager is created.
    if (versionIds.isEmpty())
        return;
    // The library reports missing folders and modules on standard error; the service stays quiet.
    sword::SWLog::getSystemLog()->setLogLevel(0);
    // The raw OSIS entries are cleaned here (plainText), so no render filters are needed.
    sword::SWMgr manager;

    Database &db = context.db();
    // INSERT OR IGNORE keeps the first text when the same version, book, chapter and verse come
    // twice.
    QSqlQuery insertVerse = db.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO bible_verses (version_id, book_id, chapter, verse, text) VALUES (?, ?, ?, ?, ?)"));
    // Only versions actually inserted are counted, so positions stay contiguous: if the web module
    // were missing, rv1909 and kjv would get 0 and 1.
    int position = 0;
    for (const Source &source : sources()) {
        if (!versionIds.contains(source.id))
            continue;
        sword::SWModule *module = manager.getModule(source.module.toUtf8().constData());
        if (!module)
            continue;
        auto *key = dynamic_cast<sword::VerseKey *>(module->getKey());
        if (!key)
            continue;
        db.exec(QStringLiteral("INSERT INTO bible_versions (id, name, abbreviation, position) VALUES (?, ?, ?, ?)"),
            {source.id, source.name, source.abbreviation, position++});
        // With intros off, and entries whose chapter or verse is below 1 skipped, only numbered
        // verses are stored.
        key->setIntros(false);
        int currentIndex = -1;
        const marevo::bible::BibleBook *book = nullptr;
        // The loop ends when popError reports an error after the increment past the last entry.
        for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
            const int chapter = key->getChapter();
            const int verse = key->getVerse();
            if (chapter < 1 || verse < 1)
                continue;
            // Testament times 1000 plus book gives one number per book, for example 2001 for the
            // first book of testament 2. The OSIS name is then looked up only when the book
            // changes.
            const int bookIndex = key->getTestament() * 1000 + key->getBook();
            if (bookIndex != currentIndex) {
                currentIndex = bookIndex;
                book = BibleBookIds::fromOsis(QString::fromLatin1(key->getOSISBookName()));
            }
            // Books that BibleBookIds does not know are skipped entirely.
            if (!book)
                continue;
            const QString text = plainText(QString::fromUtf8(module->getRawEntry()));
            // Entries that clean down to nothing are not stored.
            if (text.isEmpty())
                continue;
            Database::run(insertVerse, {source.id, book->id, chapter, verse, text});
        }
    }
}
