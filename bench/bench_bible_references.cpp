// Reference scanning and parsing throughput.
// scanReferences over a large mixed Spanish text (prose, accents, punctuation, references that parse
// and near misses that do not), in MB/s of the text's UTF-16 data and of its UTF-8 size;
// parseReference calls per second over a mix of accepted and refused inputs; matchBooks calls per
// second; and the one-time cost of building the catalogue. Each figure is the median of several runs.
#include "BibleReferences.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdio>

using namespace marevo::bible;

namespace {

// Builds a reproducible text of at least targetChars UTF-16 units from random sentences. A
// reference follows about one sentence in three, and a line break about one in eight. inserted
// counts every reference written, whether or not it parses.
QString buildText(qsizetype targetChars, int *inserted)
{
    const QStringList sentences = {
        QStringLiteral(
            "En el principio creó Dios los cielos y la tierra, y la tierra estaba desordenada y vacía."),
        QStringLiteral("Porque de tal manera amó Dios al mundo, que ha dado a su Hijo unigénito."),
        QStringLiteral("La lección de hoy trata de la fe, la esperanza y el amor en la vida de la iglesia."),
        QStringLiteral("¿Qué dice la Escritura? Creyó Abraham a Dios, y le fue contado por justicia."),
        QStringLiteral("Los discípulos se reunían cada día en el templo, partiendo el pan con alegría."),
        QStringLiteral("El capítulo 3 tiene 36 versículos; léelo dos veces antes de la reunión del jueves."),
        QStringLiteral("Bienaventurados los pobres en espíritu, porque de ellos es el reino de los cielos."),
        QStringLiteral("Señor, enséñanos a orar: así oraba Jesús en el monte, según la tradición."),
    };
    // Some entries sit in parentheses, after "y", or use a spaced range such as "Mt 5:3 - 12", so
    // the scanner meets the references in varied surroundings.
    const QStringList references = {
        QStringLiteral("(Juan 3:16)"),
        QStringLiteral("Romanos 8:28-30"),
        QStringLiteral("1 Co 13:4-7"),
        QStringLiteral("(Génesis 1:1)"),
        QStringLiteral("Salmo 23"),
        QStringLiteral("Hebreos 11:1"),
        QStringLiteral("Mt 5:3 - 12"),
        QStringLiteral("Isaías 40:31"),
        QStringLiteral("1 Juan 4:8"),
        QStringLiteral("Ap 22:21"),
        QStringLiteral("Jr 29:11"),
        QStringLiteral("y Hechos 2:42"),
        QStringLiteral("Juan 3:0"),
        QStringLiteral("Proverbios 3:5-6"),
        QStringLiteral("Efesios 2:8"),
        QStringLiteral("capítulo 5"),
    };
    // The fixed seed makes every run build the same text, so the written and found counts can be
    // compared between runs.
    QRandomGenerator random(42);
    QString text;
    // The loop can overshoot the target by one sentence, a reference and a separator, and the
    // extra room keeps that last append from reallocating.
    text.reserve(targetChars + 200);
    *inserted = 0;
    while (text.size() < targetChars) {
        text += sentences.at(random.bounded(int(sentences.size())));
        text += u' ';
        if (random.bounded(3) == 0) {
            text += references.at(random.bounded(int(references.size())));
            text += random.bounded(2) ? QStringLiteral(". ") : QStringLiteral(", ");
            ++*inserted;
        }
        if (random.bounded(8) == 0)
            text += u'\n';
    }
    return text;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // Takes the element at size / 2. With the default 9 runs that is index 4, the fifth fastest
    // time. An even count gives the upper middle value, not an average.
    return values.at(values.size() / 2);
}

// Storing the loop results in a volatile keeps the compiler from removing the parse and match
// loops, whose results are otherwise unused.
volatile qsizetype sink;

} // namespace

int main()
{
    QElapsedTimer timer;
    timer.start();
    // Only the first BIBLE_BOOKS() call is timed. BOOK_ALIASES() is called after the time is read.
    const qsizetype books = BIBLE_BOOKS().size();
    const double buildMicros = timer.nsecsElapsed() / 1e3;
    std::printf("catalogue, id map and alias tables built in %.1f us (%lld books, %lld aliases)\n",
        buildMicros, static_cast<long long>(books), static_cast<long long>(BOOK_ALIASES().size()));

    // A positive BENCH_RUNS sets the run count. Unset, zero, negative or non-numeric values give
    // 9.
    const int runs
        = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 9;

    // scanReferences
    int inserted = 0;
    // 8 * 1024 * 1024 gives at least 8,388,608 code units, about 16.8 MB as UTF-16.
    const QString text = buildText(8 * 1024 * 1024, &inserted);
    // Two bytes per QChar in decimal megabytes; for example, 8,388,700 units give 16.78 MB.
    const double utf16MB = text.size() * 2 / 1e6;
    // ASCII takes one byte in UTF-8 and accented letters two, so for this mostly ASCII text the
    // UTF-8 size is smaller and its MB/s figure lower.
    const double utf8MB = text.toUtf8().size() / 1e6;
    QList<double> seconds;
    qsizetype found = 0;
    for (int i = 0; i < runs; ++i) {
        timer.restart();
        const QList<ReferenceMatch> matches = scanReferences(text);
        seconds.append(timer.nsecsElapsed() / 1e9);
        // Every run scans the same text, so keeping the last run's count loses nothing.
        found = matches.size();
    }
    const double scan = median(seconds);
    std::printf(
        "scanReferences: %.1f MB of UTF-16 text (%.1f MB as UTF-8, %lld references written, %lld found)\n",
        utf16MB, utf8MB, static_cast<long long>(inserted), static_cast<long long>(found));
    // The last figure divides the QString length by the median time, giving millions of UTF-16
    // code units per second.
    std::printf("  median %.2f ms: %.0f MB/s UTF-16, %.0f MB/s UTF-8, %.0f M code units/s\n", scan * 1e3,
        utf16MB / scan, utf8MB / scan, text.size() / scan / 1e6);

    // parseReference
    const QStringList inputs = {
        QStringLiteral("Juan 3:16"),
        QStringLiteral("1 Juan 4"),
        QStringLiteral("1jn 4:8"),
        QStringLiteral("Génesis 1:1"),
        QStringLiteral("SALMO 23"),
        QStringLiteral("Juan 3:16 - 18"),
        QStringLiteral("Juan 3:18-16"),
        QStringLiteral("Juan 0"),
        QStringLiteral("Juan 3: 16"),
        QStringLiteral("Jr 29:11"),
        QStringLiteral("1  juan 3"),
        QStringLiteral("juan 03:007"),
        QStringLiteral("Cantar de los Cantares 1:1"),
        QStringLiteral("  Romanos 8:28-30  "),
        QStringLiteral("1 Tesalonicenses 5:16-18"),
        QStringLiteral("hola"),
    };
    const int parseCalls = 2'000'000;
    seconds.clear();
    for (int r = 0; r < runs; ++r) {
        qsizetype accepted = 0;
        timer.restart();
        for (int i = 0; i < parseCalls; ++i)
            accepted += parseReference(inputs.at(i & 15)).has_value();
        seconds.append(timer.nsecsElapsed() / 1e9);
        sink = accepted;
    }
    const double parse = median(seconds);
    std::printf("parseReference: %d calls over %lld inputs (accepted and refused)\n", parseCalls,
        static_cast<long long>(inputs.size()));
    // Per-call time is seconds / calls * 1e9. For example, 0.2 s for 2,000,000 calls gives 100 ns
    // per call and 10 M calls/s.
    std::printf("  median %.2f ms: %.1f M calls/s (%.0f ns per call)\n", parse * 1e3,
        parseCalls / parse / 1e6, parse / parseCalls * 1e9);

    // matchBooks over the whole catalogue
    const QStringList queries = {QStringLiteral("jn"), QStringLiteral("1"), QStringLiteral("gén"),
        QStringLiteral("co"), QStringLiteral(""), QStringLiteral("salmos")};
    const int matchCalls = 200'000;
    seconds.clear();
    for (int r = 0; r < runs; ++r) {
        qsizetype total = 0;
        timer.restart();
        for (int i = 0; i < matchCalls; ++i)
            total += matchBooks(queries.at(i % queries.size()), BIBLE_BOOKS()).size();
        seconds.append(timer.nsecsElapsed() / 1e9);
        sink = total;
    }
    const double match = median(seconds);
    std::printf("matchBooks over the 66 books: median %.1f k calls/s (%.2f us per call)\n",
        matchCalls / match / 1e3, match / matchCalls * 1e6);
    return 0;
}
