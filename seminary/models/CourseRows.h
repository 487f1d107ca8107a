#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>

// A module of the course screen with its lesson rows ({lessonId, title, icon, link} maps, in order).
struct CourseModuleRow
{
    Q_GADGET
    Q_PROPERTY(QString moduleId MEMBER moduleId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QVariantList lessons MEMBER lessons)

public:
    QString moduleId;
    QString title;
    QString description;
    QVariantList lessons;
    bool operator==(const CourseModuleRow &) const = default;
};
