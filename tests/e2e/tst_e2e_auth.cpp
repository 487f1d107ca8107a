// The account flow against the real local service, across client restarts: register, verify
// the address from the outbox link, sign in, restart signed in, sign out, restart signed out.
// Each client run is a child process of this test (a real restart: the session must survive
// through the credential store), driving the real windows through their items.
#include "AuthContext.h"
#include "E2ETest.h"
#include "SessionTokens.h"

#include <QDir>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QRegularExpression>

namespace {

using marevo::test::mainRouter;
using marevo::test::mainWindow;
using marevo::test::waitFor;

const char *kEmail = "lucia.mendez@iglesia.mx";
const char *kPassword = "Gracia-2026";

// ---- one client run ------------------------------------------------------------------------

QString currentPath()
{
    return mainRouter() ? mainRouter()->property("path").toString() : QString();
}

// The named item once it exists, or nullptr (the phase then fails with its code) when the wait
// runs out.
QQuickItem *item(const char *name)
{
    QQuickItem *found = marevo::test::waitForItem(mainWindow(), QString::fromLatin1(name), false);
    if (!found)
        qWarning("no item %s", name);
    return found;
}

bool showing(const char *name)
{
    auto *found = qobject_cast<QQuickItem *>(
        marevo::test::findNamed(marevo::test::rootItem(mainWindow()), QString::fromLatin1(name)));
    return found && found->isVisible();
}

bool type(const char *input, const QString &text)
{
    QQuickItem *found = item(input);
    QQuickItem *field = found ? found->property("field").value<QQuickItem *>() : nullptr;
    if (!field)
        return false;
    field->forceActiveFocus();
    field->setProperty("text", text);
    return true;
}

bool click(const char *name)
{
    QQuickItem *button = item(name);
    if (!button)
        return false;
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(mainWindow(), Qt::LeftButton, {}, centre);
    return true;
}

bool sessionSettled()
{
    return waitFor([] { return !AuthContext::instance()->isLoading(); });
}

// Runs one step of the flow in this process; the exit status tells the parent how it went.
int runPhase(const QString &phase, const QString &argument)
{
    QQmlApplicationEngine engine;
    const QString start = phase == u"register" ? QStringLiteral("/register")
        : phase == u"verify"                   ? QStringLiteral("/verify-email/") + argument
                                               : QStringLiteral("/login");
    // The first navigation waits for the stored session to be read.
    if (const int failed = marevo::test::startClient(engine, start))
        return failed;

    if (phase == u"register") {
        if (!type("firstNameInput", QStringLiteral("Lucía"))
            || !type("lastNameInput", QStringLiteral("Méndez"))
            || !type("emailInput", QString::fromLatin1(kEmail))
            || !type("passwordInput", QString::fromLatin1(kPassword))
            || !type("confirmInput", QString::fromLatin1(kPassword)) || !click("submitButton"))
            return 19;
        if (!waitFor([] { return currentPath() == u"/dashboard"; })) {
            QQuickItem *formError = item("formError");
            qWarning() << "register stayed on" << currentPath() << "with"
                       << (formError ? formError->property("text").toString() : QString());
            return 20;
        }
        if (AuthContext::instance()->user().value(QStringLiteral("firstName")).toString() != u"Lucía")
            return 21;
    } else if (phase == u"signout") {
        if (!sessionSettled() || !AuthContext::instance()->isAuthenticated())
            return 30;
        AuthContext::instance()->signOutInBackground();
        if (!waitFor([] { return !AuthContext::instance()->isAuthenticated(); }))
            return 31;
    } else if (phase == u"verify") {
        if (!waitFor([] { return showing("verifiedAlert") || showing("verifyError"); }))
            return 40;
        if (!showing("verifiedAlert"))
            return 41;
    } else if (phase == u"login") {
        if (currentPath() != u"/login")
            return 50; // nobody may be signed in here
        if (!type("emailInput", QString::fromLatin1(kEmail))
            || !type("passwordInput", QString::fromLatin1(kPassword)) || !click("submitButton"))
            return 52;
        if (!waitFor([] { return currentPath() == u"/dashboard"; }))
            return 51;
    } else if (phase == u"signed-in") {
        // A held token sends /login to the dashboard, and the restore finds the user.
        if (!waitFor([] { return currentPath() == u"/dashboard"; }) || !sessionSettled())
            return 60;
        if (AuthContext::instance()->user().value(QStringLiteral("email")).toString()
            != QLatin1String(kEmail))
            return 61;
    } else if (phase == u"signed-out") {
        if (!sessionSettled() || AuthContext::instance()->isAuthenticated() || currentPath() != u"/login")
            return 70;
        if (!SessionTokens::instance()->refreshToken().isEmpty())
            return 71;
    } else {
        return 2;
    }
    marevo::test::finishClient();
    return 0;
}

} // namespace

// ---- the flow ------------------------------------------------------------------------------

class TestE2EAuth : public marevo::test::E2ETestBase
{
    Q_OBJECT

    int phase(const QString &name, const QString &argument = {})
    {
        return E2ETestBase::phase({name, argument});
    }

    QString newestVerificationToken()
    {
        QDir outbox(m_serviceData.filePath("outbox"));
        const auto files = outbox.entryInfoList(QDir::Files, QDir::Name | QDir::Reversed);
        static const QRegularExpression link(QStringLiteral(R"(marevo:/+verify-email/([A-Za-z0-9_\-.~%]+))"));
        for (const QFileInfo &info : files) {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            const auto m = link.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                return m.captured(1);
        }
        return {};
    }

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), false)); }

    void accountFlowAcrossRestarts()
    {
        QCOMPARE(phase("register"), 0);
        QCOMPARE(phase("signout"), 0);
        const QString token = newestVerificationToken();
        QVERIFY2(!token.isEmpty(), "no verification mail in the outbox");
        QCOMPARE(phase("verify", token), 0);
        QCOMPARE(phase("login"), 0);
        QCOMPARE(phase("signed-in"), 0);
        QCOMPARE(phase("signout"), 0);
        QCOMPARE(phase("signed-out"), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EAuth>(argc, argv, runPhase);
}

#include "tst_e2e_auth.moc"
