#pragma once

#include <QMetaType>
#include <QString>

// The start screen's list rows, each read once from the service's answers.

// A row of "Mis cursos".
struct EnrolledCourseRow
{
    Q_GADGET
    Q_PROPERTY(QString courseId MEMBER courseId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(double barFraction MEMBER barFraction)
    Q_PROPERTY(QString percentText MEMBER percentText)

public:
    QString courseId;
    QString title;
    QString thumbnailUrl; // empty: the book icon stands in
    QString link; // "/organizations/{organizationId}/seminary/{slug}"
    double barFraction = 0;
    QString percentText;
    bool operator==(const EnrolledCourseRow &) const = default;
};

// A row of "Mis organizaciones".
struct DashboardOrganizationRow
{
    Q_GADGET
    Q_PROPERTY(QString organizationId MEMBER organizationId)
    Q_PROPERTY(QString initial MEMBER initial)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString roleLabel MEMBER roleLabel)
    Q_PROPERTY(bool current MEMBER current)
    Q_PROPERTY(QString link MEMBER link)

public:
    QString organizationId;
    QString initial;
    QString name;
    QString roleLabel;
    bool current = false;
    QString link; // "/organizations/{id}/settings"
    bool operator==(const DashboardOrganizationRow &) const = default;
};

// A quick-link tile.
struct QuickLinkRow
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString link MEMBER link)

public:
    QString label;
    QString icon;
    QString link;
    bool operator==(const QuickLinkRow &) const = default;
};
