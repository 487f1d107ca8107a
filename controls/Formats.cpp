/*
 * Formats dates, lengths, plurals and initials for display in Mexican Spanish. The private helpers
 * share one es_MX locale, built on first use, and pad and convert values; each public date
 * formatter first converts to local time. format parses an ISO text and picks a formatter by style
 * name. Months and weekdays come from the locale; day, month, year and the clock are put together
 * by hand.
 */
#include "Formats.h"

#include <cmath>

#include <QLocale>
#include <QQmlEngine>

namespace {

const QLocale &locale()
{
    // Created on the first call and reused afterwards.
    static const QLocale l(QStringLiteral("es_MX"));
    return l;
}

QString monthName(int month)
{
    return locale().monthName(month, QLocale::LongFormat);
}

// The abbreviations the platform shows: no trailing dot, September as "sep".
QString shortMonthName(int month)
{
    // Short names can end in a dot, which is removed; September is then forced to "sep" whatever
    // the locale gave.
    QString name = locale().monthName(month, QLocale::ShortFormat);
    if (name.endsWith(u'.'))
        name.chop(1);
    if (month == 9)
        name = QStringLiteral("sep");
    return name;
}

QString shortDayName(int weekday)
{
    QString name = locale().dayName(weekday, QLocale::ShortFormat);
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

QString meridiem(const QTime &t)
{
    // Hours 0 to 11 are a.m.
    return t.hour() < 12 ? QStringLiteral("a.m.") : QStringLiteral("p.m.");
}

int hour12(const QTime &t)
{
    // 0 gives 12, 13 gives 1, 12 stays 12.
    const int h = t.hour() % 12;
    return h == 0 ? 12 : h;
}

QString twoDigits(int n)
{
    // A minimum width: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QDateTime local(const QDateTime &when)
{
    return when.toLocalTime();
}

} // namespace

Formats::Formats(QObject *parent)
    : QObject(parent)
{
}

Formats *Formats::create(QQmlEngine *, QJSEngine *)
{
    // One object for every engine; C++ ownership keeps the QML engine from deleting it.
    static Formats *formats = new Formats;
    QQmlEngine::setObjectOwnership(formats, QQmlEngine::CppOwnership);
    return formats;
}

QDateTime Formats::parse(const QString &iso)
{
    // Tries the form with milliseconds first; if both fail the result is invalid and format
    // returns empty.
    QDateTime d = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(iso, Qt::ISODate);
    return d;
}

QString Formats::shortDate(const QDateTime &when)
{
    const QDate d = local(when).date();
    // No zero padding: 5 January 2026 gives "5/1/2026".
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

QString Formats::dateTime(const QDateTime &when)
{
    const QTime t = local(when).time();
    // The hour is not padded while minutes and seconds are: 08:07:09 gives "8:07:09 a.m."; the
    // multi-argument arg fills %2, %3 and %4 in one pass.
    return shortDate(when)
        + QStringLiteral(", %1:%2:%3 %4")
              .arg(hour12(t))
              .arg(twoDigits(t.minute()), twoDigits(t.second()), meridiem(t));
}

QString Formats::longDateWithWeekday(const QDateTime &when)
{
    const QDate d = local(when).date();
    return locale().dayName(d.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ") + longDate(when);
}

QString Formats::parseTypedDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringList parts = trimmed.split(u'/');
    QDate day;
    // The year must be four characters: "9/3/2025" becomes QDate(2025, 3, 9) and then
    // "2025-03-09", while "9/3/25" is rejected. Non-numbers read as 0, so they also end as
    // "invalid", as does "31/2/2025".
    if (parts.size() == 3 && parts.at(2).trimmed().size() == 4)
        day = QDate(
            parts.at(2).trimmed().toInt(), parts.at(1).trimmed().toInt(), parts.at(0).trimmed().toInt());
    return day.isValid() ? day.toString(Qt::ISODate) : QStringLiteral("invalid");
}

QString Formats::typedDay(const QString &isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    // Pads to two digits: "2025-03-09" gives "09/03/2025".
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString Formats::dayWithWeekday(const QDate &d)
{
    return locale().dayName(d.dayOfWeek(), QLocale::LongFormat)
        + QStringLiteral(", %1 de %2 de %3").arg(d.day()).arg(monthName(d.month())).arg(d.year());
}

QString Formats::longDate(const QDateTime &when)
{
    const QDate d = local(when).date();
    return QStringLiteral("%1 de %2 de %3").arg(d.day()).arg(monthName(d.month())).arg(d.year());
}

QString Formats::dayMonth(const QDateTime &when)
{
    const QDate d = local(when).date();
    return QStringLiteral("%1 de %2").arg(d.day()).arg(monthName(d.month()));
}

QString Formats::dayShortMonth(const QDateTime &when)
{
    const QDate d = local(when).date();
    return QStringLiteral("%1 %2").arg(d.day()).arg(shortMonthName(d.month()));
}

QString Formats::shortMonthDay(const QDateTime &when, bool withTime)
{
    return withTime ? dayShortMonth(when) + QStringLiteral(", ") + time(when) : dayShortMonth(when);
}

QString Formats::dayMonthDigits(const QDateTime &when)
{
    const QDate d = local(when).date();
    return twoDigits(d.day()) + u'/' + twoDigits(d.month());
}

QString Formats::shortWeekday(const QDateTime &when)
{
    return shortDayName(local(when).date().dayOfWeek());
}

QString Formats::time(const QDateTime &when)
{
    const QTime t = local(when).time();
    return QStringLiteral("%1:%2 %3").arg(twoDigits(hour12(t)), twoDigits(t.minute()), meridiem(t));
}

QString Formats::duration(double seconds)
{
    // Fractions are truncated; NaN, infinity, zero and negatives all become 0, giving "0:00".
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const qint64 hours = whole / 3600;
    // Minutes are padded only when there are hours: 3727 s gives 1, "02", "07", so "1:02:07"; 245
    // s gives "4:05".
    const QString minutesSeconds
        = QStringLiteral("%1:%2")
              .arg(hours > 0 ? twoDigits(int(whole / 60 % 60)) : QString::number(whole / 60))
              .arg(twoDigits(int(whole % 60)));
    return hours > 0 ? QString::number(hours) + u':' + minutesSeconds : minutesSeconds;
}

QString Formats::format(const QString &style, const QString &iso)
{
    const QDateTime when = parse(iso);
    if (!when.isValid())
        return QString();
    if (style == u"short")
        return shortDate(when);
    if (style == u"dateTime")
        return dateTime(when);
    if (style == u"longWeekday")
        return longDateWithWeekday(when);
    if (style == u"long")
        return longDate(when);
    if (style == u"dayMonth")
        return dayMonth(when);
    if (style == u"dayShortMonth")
        return dayShortMonth(when);
    if (style == u"shortMonthDayTime")
        return shortMonthDay(when, true);
    if (style == u"dayMonthDigits")
        return dayMonthDigits(when);
    if (style == u"weekday")
        return shortWeekday(when);
    if (style == u"time")
        return time(when);
    // Any unknown style falls back to the short day and month without time.
    return shortMonthDay(when);
}

QString Formats::plural(int count, const QString &word)
{
    // Only appends "s"; words with other plural forms are not handled.
    return count == 1 ? word : word + u's';
}

QString Formats::initials(const QString &firstName, const QString &lastName)
{
    const QString first = firstName.trimmed();
    const QString last = lastName.trimmed();
    // An empty name gives no letter, so two empty names give an empty text.
    return (first.left(1) + last.left(1)).toUpper();
}
