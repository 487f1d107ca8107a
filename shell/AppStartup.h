#pragma once

#include <QString>

class QQmlEngine;

namespace marevo::shell {

// Assembles the running application on an engine: routes, the session, the main window at a
// start path. Returns an error text, empty on success.
QString startApplication(QQmlEngine &engine, const QString &startPath);

} // namespace marevo::shell
