/*
 * Loads the course named by the organization and slug in the address, lays its modules out as rows
 * for the screen, and lets the user enroll. A load first resolves the slug to a course id through
 * lookupCourse, then reads the detail and the enrollment side by side. Each step checks its
 * ticket, so a newer load drops an older answer. showCourse is the one place that fills m_course
 * and the module rows, and it emits stateChanged.
 */
#include "CourseDetailController.h"

#include "ApiClient.h"
#include "CourseLookup.h"
#include "CourseRows.h"
#include "ErrorMessages.h"
#include "Logging.h"
#include "OrganizationContext.h"
#include "SeminaryRules.h"

#include <QJsonObject>

using namespace marevo::seminary;

CourseDetailController::CourseDetailController(QObject *parent)
    : QObject(parent)
    , m_modules(RecordListModel::create<CourseModuleRow>(this))
{
    OrganizationContext *orgs = OrganizationContext::instance();
    // Either signal can change this user's role in the organization, which isAuthor reads.
    connect(orgs, &OrganizationContext::organizationsChanged, this, &CourseDetailController::roleChanged);
    connect(orgs, &OrganizationContext::currentOrgChanged, this, &CourseDetailController::roleChanged);
}

void CourseDetailController::componentComplete()
{
    m_complete = true;
    reload();
}

void CourseDetailController::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
    emit roleChanged();
    // reload itself waits for componentComplete, and for both the organization and the slug to be
    // set.
    reload();
}

void CourseDetailController::setCourseSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit addressChanged();
    reload();
}

void CourseDetailController::reload()
{
    if (m_complete && !m_organizationId.isEmpty() && !m_slug.isEmpty())
        load();
}

QCoro::Task<> CourseDetailController::load()
{
    const auto ticket = m_latest.next();
    m_loading = true;
    m_error.clear();
    m_enrolled = false;
    m_enrolling = false;
    // Empties the module rows and announces loading before the first request is sent.
    showCourse({});
    ApiClient *api = ApiClient::instance();
    // A copy, so the requests built after a wait use the organization this load started with.
    const QString organizationId = m_organizationId;
    QString error;
    Course course;
    bool enrolled = false;
    try {
        const std::optional<CourseSummary> found = co_await lookupCourse(organizationId, m_slug);
        // Stops before the two reads are sent when a newer load has begun.
        if (!ticket)
            co_return;
        if (!found) {
            error = kCourseNotFound;
        } else {
            // Both reads go out together; the enrollment's failure only means "not enrolled".
            auto detail = api->get(coursePath(organizationId, found->id));
            // Both requests are started before either is awaited, so they run at the same time.
            auto enrollment = api->get(coursePath(organizationId, found->id) + QStringLiteral("/enrollment"));
            try {
                const QJsonValue record = co_await enrollment;
                enrolled = record.isObject();
            } catch (const std::exception &e) {
                qCWarning(lcHttp) << "the enrollment could not be read:" << e.what();
            }
            // A failed detail read is caught by the outer handler and becomes the generic load
            // error.
            course = Course::fromJson((co_await detail).toObject());
        }
    } catch (const std::exception &e) {
        qCWarning(lcHttp) << "the course could not be read:" << e.what();
        error = QStringLiteral("Error al cargar el curso");
    }
    if (!ticket)
        co_return; // another slug was opened, or the screen is gone
    m_loading = false;
    m_error = error;
    m_enrolled = enrolled;
    // On any error the view gets an empty course, so only the error text is shown.
    showCourse(error.isEmpty() ? course : Course());
}

void CourseDetailController::showCourse(const Course &course)
{
    m_course = course;
    QList<CourseModuleRow> rows;
    for (const CourseModule &module : course.modules) {
        // Each lesson becomes a map with lessonId, title, icon and link keys for the module row's
        // delegate.
        CourseModuleRow row {module.id, module.title, module.description, {}};
        for (const Lesson &lesson : module.lessons)
            row.lessons.append(QVariantMap {{QStringLiteral("lessonId"), lesson.id},
                {QStringLiteral("title"), lesson.title}, {QStringLiteral("icon"), lessonIcon(lesson.type)},
                {QStringLiteral("link"), lessonScreenLink(m_organizationId, course.slug, lesson.id)}});
        rows.append(row);
    }
    m_modules->setRecords(rows);
    emit stateChanged();
}

QString CourseDetailController::instructorLine() const
{
    return QStringLiteral("Instructor: ") + m_course.instructor.fullName();
}

bool CourseDetailController::canEnroll() const
{
    // Only a course whose status is published can be joined, and only when the user is not already
    // enrolled.
    return !m_enrolled && m_course.status == u"published";
}

bool CourseDetailController::isAuthor() const
{
    const OrganizationContext *orgs = OrganizationContext::instance();
    return isAuthorRole(roleIn(orgs->organizations(), orgs->currentOrg(), m_organizationId));
}

QString CourseDetailController::editLink() const
{
    return courseScreenLink(m_organizationId, m_slug) + QStringLiteral("/edit");
}

void CourseDetailController::enroll()
{
    if (m_enrolling || !canEnroll())
        return;
    sendEnroll();
}

QCoro::Task<> CourseDetailController::sendEnroll()
{
    // Tells whether this controller still exists after the request returns.
    const auto alive = marevo::stillAlive(this);
    const QString courseId = m_course.id;
    const QString organizationId = m_organizationId;
    m_enrolling = true;
    emit stateChanged();
    QString error;
    try {
        co_await ApiClient::instance()->post(
            coursePath(organizationId, courseId) + QStringLiteral("/enroll"));
    } catch (...) {
        error = marevo::client::errorText(std::current_exception(), QStringLiteral("Error al matricularse"));
    }
    // The answer is dropped when the controller is gone, or when another course has loaded in the
    // meantime. A reload of the same course keeps the answer.
    if (!alive || courseId != m_course.id)
        co_return;
    m_enrolling = false;
    if (error.isEmpty())
        m_enrolled = true;
    else
        m_error = error; // replaces the course view until the screen is opened again
    emit stateChanged();
}
