#pragma once

#include <QMetaType>
#include <QString>

// Rows of the plan screens, as the cards and day list draw them.

// A started plan on the catalogue: its progress line and bar.
struct ActivePlanRow
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString progressLine MEMBER progressLine)
    Q_PROPERTY(int percent MEMBER percent)

public:
    QString title;
    QString link;
    QString progressLine; // "Día 3 de 7"
    int percent = 0; // 0..100, the figure and the bar
    bool operator==(const ActivePlanRow &) const = default;
};

struct CompletedPlanRow
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString completedLine MEMBER completedLine)

public:
    QString title;
    QString completedLine; // "Completado el 5 de marzo"
    bool operator==(const CompletedPlanRow &) const = default;
};

// A day of a plan's screen.
struct PlanDayRow
{
    Q_GADGET
    Q_PROPERTY(int dayNumber MEMBER dayNumber)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(bool canComplete MEMBER canComplete)
    Q_PROPERTY(QString readLink MEMBER readLink)

public:
    int dayNumber = 0;
    QString title;
    QString state; // "done", "next" or "neutral"
    bool canComplete = false; // the next day of a plan not yet completed
    QString readLink; // a done day's devotional, or empty
    bool operator==(const PlanDayRow &) const = default;
};
