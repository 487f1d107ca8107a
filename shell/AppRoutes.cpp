#include "AppRoutes.h"

#include "AuthContext.h"
#include "RouteTable.h"

namespace marevo::shell {

namespace {

QUrl page(const char *path)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marevo/") + QString::fromLatin1(path));
}

// The account screens are for signed-out users: a held access token goes to the dashboard.
QString signedInToDashboard(const QVariantMap &)
{
    return AuthContext::instance()->hasAccessToken() ? QStringLiteral("/dashboard") : QString();
}

} // namespace

void registerAppRoutes()
{
    RouteTable *table = RouteTable::instance();
    table->clear();
    table->add(QStringLiteral("/"), RouteTable::notFoundPage(),
               [](const QVariantMap &) { return QStringLiteral("/login"); });
    table->add(QStringLiteral("/login"), page("Client/auth/LoginPage.qml"), signedInToDashboard);
    table->add(QStringLiteral("/register"), page("Client/auth/RegisterPage.qml"), signedInToDashboard);
    table->add(QStringLiteral("/forgot-password"), page("Client/auth/ForgotPasswordPage.qml"));
    table->add(QStringLiteral("/reset-password/$token"), page("Client/auth/ResetPasswordPage.qml"));
    table->add(QStringLiteral("/verify-email/$token"), page("Client/auth/VerifyEmailPage.qml"));
}

} // namespace marevo::shell
