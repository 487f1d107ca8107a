#pragma once

#include "Updater.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The one update check of a run: asks the update host, puts the question to the user, and on
// consent downloads, installs and starts the new version. Every failure is silent (logged only):
// the application keeps running on the version it has.
class UpdateCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)

public:
    static UpdateCheck *instance();
    static UpdateCheck *create(QQmlEngine *, QJSEngine *);

    // "idle", "checking", "asking", "downloading" (download, verification and install).
    QString state() const { return m_state; }
    bool asking() const { return m_state == u"asking"; }
    QString question() const { return m_found ? questionFor(m_found->version) : QString(); }
    static QString questionFor(const QString &version);

    // Starts the check, once per run; later calls do nothing.
    void start(marevo::update::UpdaterConfig config);
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();

    // What happens once the new version has been started (normally: quit). For tests.
    void setAfterRelaunch(std::function<void()> action) { m_afterRelaunch = std::move(action); }
    // Tests start a fresh run.
    void reset();

signals:
    void changed();

private:
    explicit UpdateCheck(QObject *parent = nullptr);
    QCoro::Task<> runCheck();
    QCoro::Task<> runInstall();
    void setState(const QString &state);

    std::unique_ptr<marevo::update::Updater> m_updater;
    std::optional<marevo::update::UpdateFound> m_found;
    QString m_state = QStringLiteral("idle");
    bool m_started = false;
    std::function<void()> m_afterRelaunch;
};
