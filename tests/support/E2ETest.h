#pragma once

// Header only: an end-to-end test that includes it links the host and shell libraries (and the
// feature modules its screens need) besides marevo_test_support.
#include "AppModules.h"
#include "AppearanceContext.h"
#include "AuthContext.h"
#include "HostSettings.h"
#include "LocalService.h"
#include "LocalStore.h"
#include "QuickWait.h"
#include "WindowHost.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace marevo::test {

// The parent side of an end-to-end test: the local service on a free port with its own data
// folder and a random signing key, and the client runs, each a child process of the test program
// with its own (kept) client data folder, so a run after another is a real restart.
class E2ETestBase : public QObject
{
protected:
    // Starts marevo-service (`program`); with `demo`, the demo world and Bible text load first.
    bool startService(const QString &program, bool demo)
    {
        return m_service.start(program, m_serviceData.path(), m_key, demo);
    }
    // One client run (`--phase name arguments...`); its exit status, 0 when the phase went well.
    int phase(const QStringList &arguments, const QList<QPair<QString, QString>> &environment = {})
    {
        return m_service.runClient(m_clientData.path(), arguments, environment);
    }

    QTemporaryDir m_serviceData;
    QTemporaryDir m_clientData;
    LocalService m_service;
    const QByteArray m_key = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
};

// The client side: the application's main window, as a client run sees it.
inline QQuickWindow *mainWindow()
{
    return WindowHost::instance()->window(QStringLiteral("main"));
}

inline QObject *mainRouter()
{
    return mainWindow() ? mainWindow()->findChild<QObject *>(QStringLiteral("router")) : nullptr;
}

// Starts the application at `startPath` the way the executable does and waits until the window
// shows and its first navigation (after the stored session is read) is done. 0 when it did, else
// the exit status of the failed step: 9 settings, 10 start-up, 11 no window, 12 no navigation.
inline int startClient(QQmlApplicationEngine &engine, const QString &startPath)
{
    QString error;
    const auto settings = marevo::HostSettings::assemble(
        {QStringLiteral("marevo")}, QProcessEnvironment::systemEnvironment(), &error);
    if (!settings)
        return 9;
    marevo::HostSettings::setCurrent(*settings);
    // The media backend the executable chooses (host/main.cpp).
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    if (!marevo::app::start(engine, startPath).isEmpty())
        return 10;
    // Pictures of a run in the dark theme, when MAREVO_E2E_THEME asks for it.
    if (qEnvironmentVariable("MAREVO_E2E_THEME") == u"dark")
        AppearanceContext::instance()->setTheme(QStringLiteral("dark"));
    if (!mainWindow() || !QTest::qWaitForWindowExposed(mainWindow(), kPageWaitMs))
        return 11;
    if (!waitFor([] { return mainRouter() && !mainRouter()->property("path").toString().isEmpty(); }))
        return 12;
    return 0;
}

// Lets the client store what it keeps before the run ends.
inline void finishClient()
{
    waitFor([] { return !LocalStore::instance()->hasPendingWrites(); }, 10000);
}

// The named object of the main window (an item, or an object declared in one), or nullptr.
inline QObject *named(const QString &name)
{
    return mainWindow() ? findNamed(rootItem(mainWindow()), name) : nullptr;
}

// An item of the window by object name.
inline QQuickItem *find(const QString &name)
{
    return qobject_cast<QQuickItem *>(named(name));
}

// A screen's controller: a child of the page item with that object name.
template<typename T> T *controller(const char *page, const char *name)
{
    QQuickItem *item = find(QString::fromLatin1(page));
    return item ? item->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// Presses a shown button as its click would; false when it is missing or hidden.
inline bool click(QQuickItem *target)
{
    if (!target || !target->isVisible())
        return false;
    QMetaObject::invokeMethod(target, "clicked");
    return true;
}

inline bool showing(const QString &name)
{
    auto *item = qobject_cast<QQuickItem *>(named(name));
    return item && item->isVisible();
}

inline void navigate(const QString &path)
{
    QMetaObject::invokeMethod(mainRouter(), "navigate", Q_ARG(QString, path));
}

// Signs in with a demo account (they share one password) and waits for the session.
inline bool signInAs(const QString &email)
{
    AuthContext::instance()->signIn(email, QStringLiteral("marevo-demo"));
    return waitFor([] { return AuthContext::instance()->isAuthenticated(); });
}

// One client run: starts the client at /login, signs in with a demo account (or, with no account,
// waits for the session kept from the run before), runs `body`, then signs out unless
// `keepSession` (the next run restarts signed in). Its status is that of the first step that
// failed: 9 to 13 start-up, 20 sign-in, 21 no kept session; else `body`'s.
inline int runSignedIn(const QString &email, const std::function<int()> &body, bool keepSession = false)
{
    QQmlApplicationEngine engine;
    if (const int failed = startClient(engine, QStringLiteral("/login")))
        return failed;
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    if (!email.isEmpty() && !signInAs(email))
        return 20;
    if (email.isEmpty() && !waitFor([] { return AuthContext::instance()->isAuthenticated(); }))
        return 21;
    const int result = body();
    if (!keepSession) {
        AuthContext::instance()->signOutInBackground();
        waitFor([] { return !AuthContext::instance()->isAuthenticated(); });
    }
    finishClient();
    return result;
}

// The main window as a picture in MAREVO_E2E_SHOTS, when that folder is given.
inline void saveShot(const QString &file)
{
    const QString folder = qEnvironmentVariable("MAREVO_E2E_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(300); // the layout settles before the picture
    mainWindow()->grabWindow().save(folder + u'/' + file);
}

// The program's main(): with "--phase <name> [argument]" it is one client run (`runPhase`), else
// it runs the test object.
template<typename Test>
int e2eMain(
    int argc, char *argv[], const std::function<int(const QString &phase, const QString &argument)> &runPhase)
{
    if (argc >= 3 && qstrcmp(argv[1], "--phase") == 0) {
        QGuiApplication app(argc, argv);
        return runPhase(QString::fromLatin1(argv[2]), argc > 3 ? QString::fromUtf8(argv[3]) : QString());
    }
    QCoreApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace marevo::test
