#pragma once

#include <QString>
#include <functional>

class QQmlEngine;

namespace marevo::shell {

// Assembles the running application on an engine: the shared state, then `startModules` (the
// feature modules' own state, which listens to it), the session, the main window at a start
// path. The routes are registered before. Returns an error text, empty on success.
QString startApplication(
    QQmlEngine &engine, const QString &startPath, const std::function<void()> &startModules = {});

} // namespace marevo::shell
