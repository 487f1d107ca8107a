/*
 * Registers the account screens in the "account" group, outside the main layout, and adds no
 * sidebar entries. The login and register routes carry a redirect check that sends a caller who
 * already holds an access token to the dashboard. The other three routes open their page for
 * anyone.
 */
#include "AccountRoutes.h"

#include "AuthContext.h"
#include "RouteGroup.h"

namespace marevo::account {

namespace {

// The account screens are for signed-out users: a held access token goes to the dashboard.
QString signedInToDashboard(const QVariantMap &)
{
    // An empty string means no redirect, so the page opens; any other value is the path to go to.
    return AuthContext::instance()->hasAccessToken() ? QStringLiteral("/dashboard") : QString();
}

} // namespace

void registerRoutes(RouteTable &table)
{
    RouteGroup(table, QStringLiteral("account"), QString(), {.inLayout = false})
        .redirect(QStringLiteral("/login"), modulePage(QStringLiteral("Account/LoginPage.qml")),
            signedInToDashboard)
        .redirect(QStringLiteral("/register"), modulePage(QStringLiteral("Account/RegisterPage.qml")),
            signedInToDashboard)
        .add(QStringLiteral("/forgot-password"), modulePage(QStringLiteral("Account/ForgotPasswordPage.qml")))
        .add(QStringLiteral("/reset-password/$token"),
            modulePage(QStringLiteral("Account/ResetPasswordPage.qml")))
        .add(QStringLiteral("/verify-email/$token"),
            modulePage(QStringLiteral("Account/VerifyEmailPage.qml")));
}

void registerNavigation(marevo::shell::NavigationRegistry &) { }

} // namespace marevo::account
