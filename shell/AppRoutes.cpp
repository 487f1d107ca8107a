/*
 * Fills the shell's route table with every screen of the application. The account routes are added
 * one by one; the rest come from kRows and become RouteEntry values with page, sign-in flag,
 * feature, search parameters and layout flag. registerAppRoutes clears the table first, so calling
 * it again replaces the routes rather than adding duplicates. Patterns name path parameters with $
 * segments.
 */
#include "AppRoutes.h"

#include "AuthContext.h"
#include "RouteTable.h"

namespace marevo::shell {

namespace {

// A null path gives an empty QUrl; any other path is placed under the application's QML resource
// prefix.
QUrl page(const char *path)
{
    return path ? QUrl(QStringLiteral("qrc:/qt/qml/Marevo/") + QString::fromLatin1(path)) : QUrl();
}

// The account screens are for signed-out users: a held access token goes to the dashboard.
QString signedInToDashboard(const QVariantMap &)
{
    // The returned path is a redirect; an empty string lets the screen show.
    return AuthContext::instance()->hasAccessToken() ? QStringLiteral("/dashboard") : QString();
}

// Copied into the entry as its signedIn flag: true only for SignedIn.
enum Guard { Open, SignedIn };

// One screen: path pattern, page relative to the QML prefix, guard, and the feature it belongs to,
// if any.
struct Row
{
    const char *pattern;
    const char *page; // nullptr until the screen is built: the not-found page shows
    Guard guard;
    // Feature name copied into the entry; null leaves the entry's feature empty.
    const char *feature;
};

// Every screen of the application. A screen still to be built has no page yet.
const Row kRows[] = {
    {"/dashboard", nullptr, SignedIn, nullptr},
    {"/profile", nullptr, SignedIn, nullptr},
    {"/bible", "Bible/reader/BiblePage.qml", Open, nullptr},
    {"/bible/search", nullptr, Open, nullptr},
    {"/bible/concordance", nullptr, Open, nullptr},
    {"/bible/collections", nullptr, SignedIn, nullptr},
    {"/bible/collections/$collectionId", nullptr, SignedIn, nullptr},
    {"/bible/$bookId/$chapter", "Bible/reader/BiblePage.qml", Open, nullptr},
    {"/organizations", nullptr, SignedIn, nullptr},
    {"/organizations/$orgId/settings", nullptr, SignedIn, nullptr},
    {"/organizations/$orgId/pastoral", nullptr, Open, nullptr}, // the screen gates itself
    {"/organizations/$orgId/people", nullptr, Open, "people"},
    {"/organizations/$orgId/people/$personId", nullptr, Open, "people"},
    {"/organizations/$orgId/teams", nullptr, Open, "people"},
    {"/organizations/$orgId/documents", nullptr, SignedIn, "documents"},
    {"/organizations/$orgId/billing", nullptr, Open, nullptr},
    {"/organizations/$orgId/seminary", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/new", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/ai", nullptr, SignedIn, "aiAssistant"},
    {"/organizations/$orgId/seminary/$courseSlug", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/$courseSlug/edit", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/$courseSlug/lessons/$lessonId", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/$courseSlug/quizzes/$quizId", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/$courseSlug/quizzes/$quizId/edit", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/seminary/$courseSlug/quizzes/$quizId/results", nullptr, SignedIn, "seminary"},
    {"/organizations/$orgId/ai-chat", nullptr, SignedIn, "aiAssistant"},
    {"/organizations/$orgId/chat", nullptr, Open, "chat"},
    {"/organizations/$orgId/chat/$conversationId", nullptr, Open, "chat"},
    {"/organizations/$orgId/admin", nullptr, Open, nullptr},
    {"/organizations/$orgId/admin/users", nullptr, Open, nullptr},
    {"/organizations/$orgId/admin/courses", nullptr, Open, nullptr},
    {"/organizations/$orgId/admin/activity", nullptr, Open, nullptr},
    {"/organizations/$orgId/admin/audit-logs", nullptr, Open, nullptr},
    {"/admin", nullptr, Open, nullptr},
    {"/admin/organizations", nullptr, Open, nullptr},
    {"/admin/organizations/$orgId", nullptr, Open, nullptr},
    {"/admin/users", nullptr, Open, nullptr},
    {"/admin/audit-logs", nullptr, Open, nullptr},
    {"/admin/staff", nullptr, Open, nullptr},
    {"/admin/content/stories", nullptr, Open, nullptr},
    {"/admin/content/courses", nullptr, Open, nullptr},
    {"/admin/content/devotionals", nullptr, Open, nullptr},
    {"/admin/moderation", nullptr, Open, nullptr},
    {"/admin/support", nullptr, Open, nullptr},
    {"/admin/comms", nullptr, Open, nullptr},
    {"/admin/analytics", nullptr, Open, nullptr},
    {"/admin/billing", nullptr, Open, nullptr},
    {"/music/library", nullptr, SignedIn, nullptr},
    {"/music/library/songs/$songId", nullptr, SignedIn, nullptr},
    {"/music/library/artists/$artist", nullptr, SignedIn, nullptr},
    {"/organizations/$orgId/music/discover", nullptr, SignedIn, nullptr},
    {"/music/tools", nullptr, SignedIn, nullptr},
    {"/organizations/$orgId/worship", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/songs/new", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/songs/import", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/songs/$songId", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/songs/$songId/edit", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/services", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/services/new", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/services/$serviceListId", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/services/$serviceListId/edit", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/services/$serviceListId/project", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/playlists", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/playlists/new", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/playlists/$playlistId", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/playlists/$playlistId/edit", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/project", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/media", nullptr, SignedIn, "worshipMedia"},
    {"/organizations/$orgId/worship/themes", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/themes/new", nullptr, SignedIn, "worship"},
    {"/organizations/$orgId/worship/themes/$themeId", nullptr, SignedIn, "worship"},
    {"/worship/display", "Worship/projection/ProjectionDisplayPage.qml", Open, nullptr},
    {"/worship/stage", "Worship/projection/StageDisplayPage.qml", Open, nullptr},
    {"/devotionals", nullptr, SignedIn, nullptr},
    {"/devotionals/plans", nullptr, SignedIn, nullptr},
    {"/devotionals/plans/$slug", nullptr, SignedIn, nullptr},
    {"/devotionals/$slug", nullptr, SignedIn, nullptr},
    {"/content/articles", nullptr, SignedIn, nullptr},
    {"/content/articles/new", nullptr, SignedIn, nullptr},
    {"/content/articles/$slug", nullptr, SignedIn, nullptr},
    {"/content/articles/$slug/edit", nullptr, SignedIn, nullptr},
    {"/groups", nullptr, SignedIn, nullptr},
    {"/groups/$groupId", nullptr, SignedIn, nullptr},
};

// Query parameters each pattern accepts, with their types; patterns not listed take none. For
// example, /bible takes book as text and ch and v as numbers.
QList<SearchParam> searchSchema(const QString &pattern)
{
    if (pattern == u"/bible")
        return {{QStringLiteral("book"), SearchParam::Text, {}},
            {QStringLiteral("ch"), SearchParam::Number, {}}, {QStringLiteral("v"), SearchParam::Number, {}}};
    if (pattern == u"/bible/search")
        return {{QStringLiteral("q"), SearchParam::Text, QString()}};
    if (pattern == u"/bible/$bookId/$chapter")
        return {{QStringLiteral("verse"), SearchParam::Number, {}}};
    if (pattern == u"/content/articles")
        return {{QStringLiteral("q"), SearchParam::Text, {}},
            {QStringLiteral("category"), SearchParam::Text, {}}};
    return {};
}

} // namespace

void registerAppRoutes()
{
    // Cleared first so a second registration leaves no stale or doubled routes.
    RouteTable *table = RouteTable::instance();
    table->clear();
    // The root has no page of its own and always redirects to /login. The login guard then sends a
    // signed-in user on to the dashboard.
    table->add(QStringLiteral("/"), RouteTable::notFoundPage(),
        [](const QVariantMap &) { return QStringLiteral("/login"); });
    table->add(QStringLiteral("/login"), page("Client/auth/LoginPage.qml"), signedInToDashboard);
    table->add(QStringLiteral("/register"), page("Client/auth/RegisterPage.qml"), signedInToDashboard);
    // These routes have no redirect, so a reset or verification link opens whether or not a token
    // is held.
    table->add(QStringLiteral("/forgot-password"), page("Client/auth/ForgotPasswordPage.qml"));
    table->add(QStringLiteral("/reset-password/$token"), page("Client/auth/ResetPasswordPage.qml"));
    table->add(QStringLiteral("/verify-email/$token"), page("Client/auth/VerifyEmailPage.qml"));
    // For example, the row /organizations/$orgId/worship/songs/new becomes an empty page URL,
    // signedIn true, feature worship and no search parameters.
    for (const Row &row : kRows) {
        RouteEntry entry;
        entry.pattern = QString::fromLatin1(row.pattern);
        entry.page = page(row.page);
        entry.signedIn = row.guard == SignedIn;
        entry.feature = row.feature ? QString::fromLatin1(row.feature) : QString();
        entry.search = searchSchema(entry.pattern);
        // The output windows draw only the projection.
        entry.inLayout = !entry.pattern.startsWith(u"/worship/");
        table->add(entry);
    }
}

} // namespace marevo::shell
