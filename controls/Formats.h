#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// How dates, counts and names are shown: Mexican Spanish, as the platform shows them everywhere.
// Every date function takes an ISO 8601 text or a date-time and formats it in local time.
class Formats : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Formats *create(QQmlEngine *, QJSEngine *);

    static QDateTime parse(const QString &iso);

    // 5/1/2026
    Q_INVOKABLE static QString shortDate(const QDateTime &when);
    // 5/1/2026, 8:07:09 a.m.
    Q_INVOKABLE static QString dateTime(const QDateTime &when);
    // lunes, 5 de enero de 2026
    Q_INVOKABLE static QString longDateWithWeekday(const QDateTime &when);
    // A day typed as people in Mexico write it ("9/3/2025", "09/03/2025") as "2025-03-09"; empty
    // text gives empty, unreadable text "invalid".
    Q_INVOKABLE static QString parseTypedDay(const QString &text);
    // "2025-03-09" as "09/03/2025"; anything else as empty.
    Q_INVOKABLE static QString typedDay(const QString &isoDay);
    // lunes, 5 de enero de 2026, for a calendar day (no time zone involved)
    static QString dayWithWeekday(const QDate &day);
    // 5 de enero de 2026
    Q_INVOKABLE static QString longDate(const QDateTime &when);
    // 5 de enero
    Q_INVOKABLE static QString dayMonth(const QDateTime &when);
    // 5 ene
    Q_INVOKABLE static QString dayShortMonth(const QDateTime &when);
    // 5 ene, or 5 ene, 08:07 a.m. with the time
    Q_INVOKABLE static QString shortMonthDay(const QDateTime &when, bool withTime = false);
    // 05/01
    Q_INVOKABLE static QString dayMonthDigits(const QDateTime &when);
    // lun
    Q_INVOKABLE static QString shortWeekday(const QDateTime &when);
    // 08:07 a.m.
    Q_INVOKABLE static QString time(const QDateTime &when);

    // A media length or position: "4:05", "1:02:07"; negative or not a number reads "0:00".
    Q_INVOKABLE static QString duration(double seconds);

    // QML passes ISO texts from the service.
    Q_INVOKABLE static QString format(const QString &style, const QString &iso);

    // "curso" → "cursos" unless the count is 1.
    Q_INVOKABLE static QString plural(int count, const QString &word);
    // First letters of the trimmed first and last names, upper case.
    Q_INVOKABLE static QString initials(const QString &firstName, const QString &lastName);

private:
    explicit Formats(QObject *parent = nullptr);
};
