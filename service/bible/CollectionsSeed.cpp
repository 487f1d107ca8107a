/*
 * Seeds the demo verse collections. Each fixed collection is created through BibleCollections
 * under an id built from its handle, and then its verses are added, skipping any whose
 * three-letter book code does not resolve.
 */
#include "CollectionsSeed.h"

#include "BibleBookIds.h"
#include "BibleCollections.h"
#include "seed/SeedContext.h"

#include <QList>

namespace {
struct DemoVerse
{
    // A three-letter code; stored as the catalogue id.
    const char *book;
    int chapter;
    int verse;
    const char *note;
};

struct DemoCollection
{
    const char *handle;
    const char *owner;
    const char *name;
    const char *description;
    int createdDaysAgo;
    QList<DemoVerse> verses;
};
} // namespace

void CollectionsSeed::run(SeedContext &context)
{
    static const QList<DemoCollection> collections {
        {"promesas", "member", "Promesas de Dios", "Versículos para recordar en tiempos difíciles", 40,
            {{"JER", 29, 11, "Lo memoricé en el retiro de jóvenes"}, {"ISA", 41, 10, ""}, {"ROM", 8, 28, ""},
                {"PHP", 4, 19, ""}}},
        {"oracion", "member", "Para orar", "Pasajes que me enseñan a orar", 12,
            {{"MAT", 6, 9, ""}, {"PHP", 4, 6, "Antes de cada examen"}, {"1TH", 5, 17, ""}}},
    };
    BibleCollections store(context.db());
    for (const DemoCollection &demo : collections) {
        const QString id = SeedContext::id(QStringLiteral("bible-collection/") + QLatin1String(demo.handle));
        const qint64 created = context.daysAgo(demo.createdDaysAgo);
        store.create(id, SeedContext::userId(QLatin1String(demo.owner)), QString::fromUtf8(demo.name),
            QString::fromUtf8(demo.description), created);
        for (int i = 0; i < demo.verses.size(); ++i) {
            const DemoVerse &verse = demo.verses.at(i);
            const marevo::bible::BibleBook *book = BibleBookIds::resolve(QLatin1String(verse.book));
            // An unresolved code skips only that verse. Because i still advances, the later verses
            // keep the id suffix and time offset of their place in the list.
            if (!book)
                continue;
            // Each verse is stamped one hour after the previous one. For example, the third verse
            // (i = 2) lands at created + 7 200 000 ms, two hours after the collection.
            store.addVerse(SeedContext::id(QStringLiteral("bible-collection/%1/%2").arg(id).arg(i)), id,
                book->id, verse.chapter, verse.verse, QString::fromUtf8(verse.note),
                created + i * 60 * 60 * 1000);
        }
    }
}
