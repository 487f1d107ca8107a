#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <functional>

// The start screen's rules, free of the screen so they can be checked at any date and hour.
namespace marevo::shell::dashboard {

// One entry of the verse-of-the-day table. `serviceCode` is the service's three-letter book code,
// which its chapter path takes; the reader's address takes the catalogue id instead.
struct DailyVerse
{
    QString reference; // "Salmos 23:1"
    QString serviceCode; // "PSA"
    int chapter = 0;
    int verse = 0;
};

// The fifteen entries, index 0 first.
const QList<DailyVerse> &dailyVerses();
// The entry of a local calendar date: index (day of the year, 1 January being 1) modulo 15.
// Taken from the calendar date so that a day that is 23 or 25 hours long (a daylight-saving
// change) does not shift the verse for an hour.
int dailyVerseIndexOn(QDate localDate);
const DailyVerse &dailyVerseOn(QDate localDate);
// The reader address of an entry: "/bible/salmos/23?verse=1".
QString readerLink(const DailyVerse &entry);
// The chapter request of an entry and its cache key.
QString chapterPath(const DailyVerse &entry);
QStringList chapterKey(const DailyVerse &entry);
// The text of the entry's verse in a chapter answer (`data.verses` of {number, text}); empty when
// the chapter does not hold it.
QString verseTextIn(const QJsonValue &chapterAnswer, int verse);

// "Buenos días" before 12, "Buenas tardes" before 18, "Buenas noches" after.
QString greetingAt(QTime localTime);
// The next local moment the greeting or the verse changes (noon, 18:00 or midnight).
QDateTime nextChangeAfter(const QDateTime &localNow);

// An enrolled course as one row of "Mis cursos".
struct CourseRowValues
{
    double barFraction = 0; // 0..1, a percentage over 100 fills the bar
    QString percentText; // "35%", the percentage rounded to a whole number
};
// A missing or non-numeric percentage counts as 0.
CourseRowValues courseRowValues(const QJsonValue &progress);

// A role as shown: an initial capital ("admin" -> "Admin").
QString roleLabel(const QString &role);
// The upper-cased first letter of a name, for the organization tile.
QString initialOf(const QString &name);

struct QuickLink
{
    QString label;
    QString icon;
    QString path;
};
// The tiles in order; the organization's modules only when it has that module switched on.
QList<QuickLink> quickLinks(
    const QString &organizationId, const std::function<bool(const QString &)> &featureOn);

} // namespace marevo::shell::dashboard
