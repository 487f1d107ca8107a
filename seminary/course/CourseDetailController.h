/*
 * Declares the course screen's controller. Its properties read m_course and the state flags, and
 * they are grouped under three signals: addressChanged for the two address parts and editLink,
 * roleChanged for isAuthor, and stateChanged for everything a load or an enrollment changes.
 */
#pragma once

#include "Async.h"
#include "CourseRecords.h"
#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The course screen: the course of the address's slug, its detail and whether the user is
// enrolled (both asked for at once once the slug is resolved), and enrollment. A failure ends in
// one error text that replaces the view.
class CourseDetailController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString courseSlug READ courseSlug WRITE setCourseSlug NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString instructorLine READ instructorLine NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *modules READ modules CONSTANT)
    Q_PROPERTY(bool enrolled READ enrolled NOTIFY stateChanged)
    Q_PROPERTY(bool enrolling READ enrolling NOTIFY stateChanged)
    Q_PROPERTY(bool canEnroll READ canEnroll NOTIFY stateChanged)
    Q_PROPERTY(bool isAuthor READ isAuthor NOTIFY roleChanged)
    Q_PROPERTY(QString editLink READ editLink NOTIFY addressChanged)

public:
    explicit CourseDetailController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString courseSlug() const { return m_slug; }
    void setCourseSlug(const QString &slug);

    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    QString title() const { return m_course.title; }
    QString instructorLine() const;
    QString description() const { return m_course.description; }
    QString status() const { return m_course.status; }
    RecordListModel *modules() const { return m_modules; }
    bool enrolled() const { return m_enrolled; }
    bool enrolling() const { return m_enrolling; }
    bool canEnroll() const;
    bool isAuthor() const;
    QString editLink() const;

    // Does nothing while an enrollment is running or when canEnroll is false.
    Q_INVOKABLE void enroll();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void roleChanged();
    void stateChanged();

private:
    void reload();
    QCoro::Task<> load();
    QCoro::Task<> sendEnroll();
    void showCourse(const Course &course);

    QString m_organizationId;
    QString m_slug;
    // Set by componentComplete; until then, address changes do not load.
    bool m_complete = false;
    bool m_loading = false;
    bool m_enrolled = false;
    bool m_enrolling = false;
    // When not empty, it replaces the course view; an enrollment failure lands here too.
    QString m_error;
    // Filled only by showCourse; it is empty while loading and after an error.
    Course m_course;
    RecordListModel *m_modules;
    // Gives each load a ticket, and only the newest one writes its answer.
    marevo::LatestAnswer m_latest;
};
