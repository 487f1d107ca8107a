/*
 * Registers the seminary's screens as one route group, under the organization's seminary base with
 * the signedIn and seminary feature options. It also adds a navigation builder that yields the
 * Seminario section. Each route is a suffix appended to the base and mapped to a QML page under
 * Seminary/. The navigation callback receives the current input each time it runs and rebuilds the
 * section's children from it, so feature switches show up without registering again.
 */
#include "SeminaryRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::seminary {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    // "/new" and "/$courseSlug/edit" open the same editor page. The quiz and lesson routes nest
    // under the course slug, so each is reached only through a course's address.
    RouteGroup(table, QStringLiteral("seminary"), QStringLiteral("/organizations/$orgId/seminary"),
        {.signedIn = true, .feature = QStringLiteral("seminary")})
        .add(QString(), modulePage(QStringLiteral("Seminary/catalogue/CoursesPage.qml")))
        .add(QStringLiteral("/new"), modulePage(QStringLiteral("Seminary/authoring/CourseEditorPage.qml")))
        .add(QStringLiteral("/$courseSlug"),
            modulePage(QStringLiteral("Seminary/course/CourseDetailPage.qml")))
        .add(QStringLiteral("/$courseSlug/edit"),
            modulePage(QStringLiteral("Seminary/authoring/CourseEditorPage.qml")))
        .add(QStringLiteral("/$courseSlug/lessons/$lessonId"),
            modulePage(QStringLiteral("Seminary/lesson/LessonViewerPage.qml")))
        .add(QStringLiteral("/$courseSlug/quizzes/$quizId"),
            modulePage(QStringLiteral("Seminary/quiz/QuizTakePage.qml")))
        .add(QStringLiteral("/$courseSlug/quizzes/$quizId/edit"))
        .add(QStringLiteral("/$courseSlug/quizzes/$quizId/results"),
            modulePage(QStringLiteral("Seminary/quiz/QuizResultsPage.qml")));
}

void registerNavigation(NavigationRegistry &navigation)
{
    navigation.add(NavOrder::Seminary, [](const NavigationInput &in) -> QList<NavEntry> {
        // With the seminary feature off, no entry is returned at all, so the section disappears
        // instead of showing empty.
        if (!in.featureOn("seminary"))
            return {};
        const QString base = in.organizationPath() + QStringLiteral("/seminary");
        QList<NavChild> children {navChild(in, QStringLiteral("Cursos"), base, QStringLiteral("school"))};
        // The assistant child appears only when both seminary and aiAssistant are on, and its
        // address is the section base plus "/ai".
        if (in.featureOn("aiAssistant"))
            children.append(navChild(in, QStringLiteral("Asistente IA"), base + QStringLiteral("/ai"),
                QStringLiteral("auto_awesome")));
        return {navSection(in, QStringLiteral("Seminario"), base, QStringLiteral("menu_book"), children)};
    });
}

} // namespace marevo::seminary
