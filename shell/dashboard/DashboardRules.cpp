/*
 * Pure rules behind the dashboard: a fixed table of fifteen daily verses chosen by day of year,
 * and the address and cache key for reading a verse's chapter. They also cover the greeting and
 * the instants it changes, course progress formatting, name initials and the quick-link list. Only
 * the verse table is kept between calls.
 */
#include "DashboardRules.h"

#include "bible/BibleReferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace marevo::shell::dashboard {

// The order is the rotation: inserting or moving an entry changes which verse every date shows.
const QList<DailyVerse> &dailyVerses()
{
    static const QList<DailyVerse> table {
        {QStringLiteral("Salmos 23:1"), QStringLiteral("PSA"), 23, 1},
        {QStringLiteral("Jeremías 29:11"), QStringLiteral("JER"), 29, 11},
        {QStringLiteral("Filipenses 4:13"), QStringLiteral("PHP"), 4, 13},
        {QStringLiteral("Romanos 8:28"), QStringLiteral("ROM"), 8, 28},
        {QStringLiteral("Isaías 40:31"), QStringLiteral("ISA"), 40, 31},
        {QStringLiteral("Proverbios 3:5"), QStringLiteral("PRO"), 3, 5},
        {QStringLiteral("Josué 1:9"), QStringLiteral("JOS"), 1, 9},
        {QStringLiteral("Salmos 46:10"), QStringLiteral("PSA"), 46, 10},
        {QStringLiteral("Mateo 11:28"), QStringLiteral("MAT"), 11, 28},
        {QStringLiteral("Juan 3:16"), QStringLiteral("JHN"), 3, 16},
        {QStringLiteral("Salmos 91:1"), QStringLiteral("PSA"), 91, 1},
        {QStringLiteral("Isaías 41:10"), QStringLiteral("ISA"), 41, 10},
        {QStringLiteral("Romanos 12:2"), QStringLiteral("ROM"), 12, 2},
        {QStringLiteral("Salmos 119:105"), QStringLiteral("PSA"), 119, 105},
        {QStringLiteral("2 Corintios 5:17"), QStringLiteral("2CO"), 5, 17},
    };
    return table;
}

int dailyVerseIndexOn(QDate localDate)
{
    // Example: 1 February is day 32, and 32 % 15 = 2, which is Filipenses 4:13. An invalid date
    // gives entry 0.
    const int day = localDate.isValid() ? localDate.dayOfYear() : 0;
    return day % int(dailyVerses().size());
}

const DailyVerse &dailyVerseOn(QDate localDate)
{
    return dailyVerses().at(dailyVerseIndexOn(localDate));
}

QString readerLink(const DailyVerse &entry)
{
    // An unknown code falls back to itself: the reader then shows its "not found" state rather
    // than a different book.
    QString book = marevo::bible::bookIdForServiceCode(entry.serviceCode);
    if (book.isEmpty())
        book = entry.serviceCode;
    // Example: Salmos 23:1 leads to /bible/<book id>/23?verse=1, with the book id taken from
    // bookIdForServiceCode.
    return QStringLiteral("/bible/%1/%2?verse=%3").arg(book).arg(entry.chapter).arg(entry.verse);
}

QString chapterPath(const DailyVerse &entry)
{
    // Example: Salmos 23:1 reads /api/bible/books/PSA/chapters/23.
    return QStringLiteral("/api/bible/books/%1/chapters/%2").arg(entry.serviceCode).arg(entry.chapter);
}

// Keyed by book and chapter, not by verse, so two verses of one chapter share one cached read.
QStringList chapterKey(const DailyVerse &entry)
{
    return {QStringLiteral("home"), QStringLiteral("daily-verse"), entry.serviceCode,
        QString::number(entry.chapter)};
}

QString verseTextIn(const QJsonValue &chapterAnswer, int verse)
{
    // The chapter answer carries other members beside `data`, so it arrives whole; a lone
    // `data` would have been unwrapped already.
    const QJsonObject answer = chapterAnswer.toObject();
    const QJsonObject chapter = answer.contains(u"data") ? answer.value(u"data").toObject() : answer;
    const QJsonArray verses = chapter.value(u"verses").toArray();
    for (const QJsonValue &item : verses) {
        const QJsonObject object = item.toObject();
        // A verse without a number reads as -1 and matches no verse.
        if (object.value(u"number").toInt(-1) == verse)
            return object.value(u"text").toString();
    }
    // No matching verse, or no verses at all, gives an empty text.
    return {};
}

QString greetingAt(QTime localTime)
{
    // Boundaries fall on the hour: 11:59 is morning, 12:00 is afternoon, and 18:00 is evening
    // until midnight.
    if (localTime.hour() < 12)
        return QStringLiteral("Buenos días");
    if (localTime.hour() < 18)
        return QStringLiteral("Buenas tardes");
    return QStringLiteral("Buenas noches");
}

QDateTime nextChangeAfter(const QDateTime &localNow)
{
    const QDate today = localNow.date();
    for (const int hour : {12, 18}) {
        const QDateTime at(today, QTime(hour, 0));
        // Strictly after: at exactly 12:00 the next change is 18:00, and from 18:00 on it is the
        // next midnight.
        if (at > localNow)
            return at;
    }
    return QDateTime(today.addDays(1), QTime(0, 0));
}

CourseRowValues courseRowValues(const QJsonValue &progress)
{
    const QJsonValue value = progress.toObject().value(u"percentage");
    // A missing or non-numeric percentage counts as 0, and so does NaN or infinity.
    double percentage = value.isDouble() ? value.toDouble() : 0.0;
    if (!std::isfinite(percentage))
        percentage = 0.0;
    CourseRowValues row;
    // The bar takes the value clamped to 0–100 and divided by 100, so 42.5 fills 0.425. The text
    // rounds half away from zero, giving "43%".
    row.barFraction = std::clamp(percentage, 0.0, 100.0) / 100.0;
    row.percentText = QString::number(std::llround(percentage)) + QLatin1Char('%');
    return row;
}

QString roleLabel(const QString &role)
{
    // Only the first letter is raised: "admin" becomes "Admin", and an empty role stays empty.
    if (role.isEmpty())
        return role;
    return role.left(1).toUpper() + role.mid(1);
}

QString initialOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Blank names get no initial.
    if (trimmed.isEmpty())
        return {};
    // A letter outside the basic plane is two UTF-16 units; keep it whole.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

QList<QuickLink> quickLinks(
    const QString &organizationId, const std::function<bool(const QString &)> &featureOn)
{
    const QString org = QStringLiteral("/organizations/") + organizationId;
    const bool hasOrg = !organizationId.isEmpty();
    QList<QuickLink> links {
        {QStringLiteral("Biblia"), QStringLiteral("menu_book"), QStringLiteral("/bible")}};
    // featureOn is never asked without an organization, since && stops at hasOrg.
    if (hasOrg && featureOn(QStringLiteral("seminary")))
        links.append(
            {QStringLiteral("Seminario"), QStringLiteral("school"), org + QStringLiteral("/seminary")});
    if (hasOrg && featureOn(QStringLiteral("worship")))
        links.append(
            {QStringLiteral("Alabanza"), QStringLiteral("music_note"), org + QStringLiteral("/worship")});
    links.append(
        {QStringLiteral("Devocionales"), QStringLiteral("auto_stories"), QStringLiteral("/devotionals")});
    links.append({QStringLiteral("Grupos"), QStringLiteral("groups"), QStringLiteral("/groups")});
    if (hasOrg && featureOn(QStringLiteral("chat")))
        links.append({QStringLiteral("Chat"), QStringLiteral("chat"), org + QStringLiteral("/chat")});
    // The order is fixed: Biblia, Seminario, Alabanza, Devocionales, Grupos, Chat. Without an
    // organization only Biblia, Devocionales and Grupos remain.
    return links;
}

} // namespace marevo::shell::dashboard
