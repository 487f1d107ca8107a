/*
 * Drives the single update check as a QML singleton state machine. start creates the Updater and
 * launches runCheck, which moves the state from checking to asking or back to idle. accept
 * launches runInstall, and decline drops the offer. Both coroutines take a liveness guard before
 * their first await and stop without touching members if it fails afterwards. Every state change
 * goes through setState, which emits changed only when the value differs.
 */
#include "UpdateCheck.h"
#include "Async.h"
#include "Logging.h"

#include "QmlSingleton.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtDebug>

using namespace marevo::update;

UpdateCheck::UpdateCheck(QObject *parent)
    : QObject(parent)
    , m_afterRelaunch([] { QCoreApplication::quit(); })
{
}

UpdateCheck *UpdateCheck::instance()
{
    // Created on first use and never deleted, so it lasts for the rest of the run.
    static UpdateCheck *check = new UpdateCheck;
    return check;
}

UpdateCheck *UpdateCheck::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<UpdateCheck>();
}

QString UpdateCheck::questionFor(const QString &version)
{
    return QStringLiteral("Hay una nueva versión disponible (") + version
        + QStringLiteral("). ¿Quieres actualizar ahora? La aplicación se reiniciará al terminar.");
}

void UpdateCheck::setState(const QString &state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

void UpdateCheck::reset()
{
    m_updater.reset();
    m_found.reset();
    m_started = false;
    setState(QStringLiteral("idle"));
}

void UpdateCheck::start(UpdaterConfig config)
{
    // An empty manifest URL leaves m_started false, so a later start with a URL can still run.
    if (m_started || config.manifestUrl.isEmpty())
        return;
    m_started = true;
    m_updater = std::make_unique<Updater>(std::move(config), this);
    // The task is not awaited. It runs up to its first suspension before start returns, so the
    // state is already "checking" or later by then.
    runCheck();
}

QCoro::Task<> UpdateCheck::runCheck()
{
    const auto alive = marevo::stillAlive(this);
    setState(QStringLiteral("checking"));
    std::optional<UpdateFound> found;
    try {
        found = co_await m_updater->check();
    } catch (const std::exception &e) {
        qCWarning(lcUpdate) << "update check failed:" << e.what();
    }
    if (!alive)
        co_return;
    // A failed check leaves found empty, which ends in idle like having no update.
    m_found = found;
    setState(found ? QStringLiteral("asking") : QStringLiteral("idle"));
}

void UpdateCheck::decline()
{
    if (!asking())
        return;
    // Nothing is remembered: the next start asks again.
    m_found.reset();
    setState(QStringLiteral("idle"));
}

void UpdateCheck::accept()
{
    // runInstall sets "downloading" at once, so a second accept no longer sees "asking" and does
    // nothing.
    if (!asking())
        return;
    runInstall();
}

QCoro::Task<> UpdateCheck::runInstall()
{
    const auto alive = marevo::stillAlive(this);
    setState(QStringLiteral("downloading"));
    QString executable;
    try {
        executable = co_await m_updater->downloadAndInstall(*m_found);
    } catch (const std::exception &e) {
        qCWarning(lcUpdate) << "update install failed:" << e.what();
    }
    if (!alive)
        co_return;
    // An empty executable means the download or install threw. A path that will not start is
    // logged separately, because the new version is already in place by then.
    if (executable.isEmpty() || !m_updater->relaunch(executable)) {
        if (!executable.isEmpty())
            qWarning("the new version is installed but did not start");
        setState(QStringLiteral("idle"));
        co_return;
    }
    m_afterRelaunch();
}
