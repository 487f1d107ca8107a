// The profile against the real local service: a member opens "Mi perfil" from the sidebar, saves
// a phone and a biography and finds them on reopening, changes the password, and picks the dark
// theme and the large text, which change the sidebar and the page at once. The next run finds the
// appearance kept before anyone signs in, and the new password signs in.
#include "AppearanceContext.h"
#include "AuthContext.h"
#include "E2ETest.h"
#include "PasswordEditor.h"
#include "ProfileController.h"
#include "ProfileEditor.h"

#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

const QString kMember = QStringLiteral("member@marevo.test");
const QString kNewPassword = QStringLiteral("nueva-clave-2026");
const QString kPhone = QStringLiteral("+52 33 9876 5432");
const QString kBio = QStringLiteral("Sirvo en el ministerio de niños los domingos.");

ProfileController *openedProfile()
{
    ProfileController *profile = nullptr;
    waitFor([&] {
        profile = marevo::test::controller<ProfileController>("profilePage", "profileController");
        return profile && !profile->isLoading();
    });
    return profile;
}

QColor colorOf(const QString &name)
{
    QQuickItem *item = find(name);
    return item ? item->property("color").value<QColor>() : QColor();
}

int edit()
{
    // "Mi perfil" in the sidebar's user block.
    marevo::test::navigate(QStringLiteral("/dashboard"));
    if (!waitFor([] { return showing(QStringLiteral("profileLink")); })
        || !click(find(QStringLiteral("profileLink"))))
        return 30;
    ProfileController *profile = openedProfile();
    if (!profile || profile->email() != kMember || profile->firstName() != u"Miguel")
        return 31;
    ProfileEditor *editor = profile->editor();
    if (!editor->phone().isEmpty() || !editor->bio().isEmpty())
        return 32;
    editor->setPhone(kPhone);
    editor->setBio(kBio);
    click(find(QStringLiteral("saveProfileButton")));
    if (!waitFor([&] { return !editor->isSaving() && !editor->message().isEmpty(); }))
        return 33;
    if (editor->messageIsError() || editor->message() != u"Perfil actualizado correctamente")
        return 34;
    marevo::test::saveShot(QStringLiteral("profile-saved.png"));

    // Reopened: the service kept both.
    marevo::test::navigate(QStringLiteral("/dashboard"));
    if (!waitFor([] { return !find(QStringLiteral("profilePage")); }))
        return 35;
    click(find(QStringLiteral("profileLink")));
    profile = openedProfile();
    if (!profile || profile->editor()->phone() != kPhone || profile->editor()->bio() != kBio)
        return 36;
    if (find(QStringLiteral("phoneField"))->property("text").toString() != kPhone)
        return 37;

    // The password.
    PasswordEditor *password = profile->password();
    password->setProperty("currentPassword", QStringLiteral("marevo-demo"));
    password->setProperty("newPassword", kNewPassword);
    password->setProperty("confirmPassword", kNewPassword);
    click(find(QStringLiteral("changePasswordButton")));
    if (!waitFor([&] { return !password->isSaving() && !password->message().isEmpty(); }))
        return 38;
    if (password->messageIsError() || !password->property("currentPassword").toString().isEmpty())
        return 39;

    // The appearance: dark and large at once, on the sidebar and on the page.
    const QColor lightSidebar = colorOf(QStringLiteral("sidebar"));
    QQuickItem *heading = find(QStringLiteral("profileHeading"));
    const qreal normalSize = heading->property("font").value<QFont>().pixelSize();
    QMetaObject::invokeMethod(find(QStringLiteral("choice:dark")), "chosen");
    QMetaObject::invokeMethod(find(QStringLiteral("choice:large")), "chosen");
    if (!AppearanceContext::instance()->isDark() || colorOf(QStringLiteral("sidebar")) == lightSidebar)
        return 40;
    if (heading->property("font").value<QFont>().pixelSize() <= normalSize)
        return 41;
    marevo::test::saveShot(QStringLiteral("profile-dark-large.png"));
    return 0;
}

// A new run: the appearance is there before sign-in, and the new password signs in.
int restart()
{
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    if (AppearanceContext::instance()->theme() != u"dark"
        || AppearanceContext::instance()->fontSize() != u"large")
        return 50;
    AuthContext::instance()->signIn(kMember, kNewPassword);
    if (!waitFor([] { return AuthContext::instance()->isAuthenticated(); }))
        return 51;
    marevo::test::navigate(QStringLiteral("/profile"));
    ProfileController *profile = openedProfile();
    if (!profile || profile->editor()->phone() != kPhone)
        return 52;
    marevo::test::saveShot(QStringLiteral("profile-after-restart.png"));
    AuthContext::instance()->signOutInBackground();
    waitFor([] { return !AuthContext::instance()->isAuthenticated(); });
    marevo::test::finishClient();
    return 0;
}

int runPhase(const QString &phase, const QString &)
{
    if (phase == u"edit")
        return marevo::test::runSignedIn(kMember, edit);
    if (phase == u"restart")
        return restart();
    return 2;
}

} // namespace

class TestE2EProfile : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void editThenRestart()
    {
        QCOMPARE(phase({"edit"}), 0);
        QCOMPARE(phase({"restart"}), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EProfile>(argc, argv, runPhase);
}
#include "tst_e2e_profile.moc"
