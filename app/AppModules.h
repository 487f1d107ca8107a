#pragma once

#include <QString>

class QQmlEngine;

namespace marevo::app {

// Fills the route table and the sidebar from every feature module (replacing what was there).
void registerModules();

// The whole application on an engine: every module registered, then the shell started at a path.
// Returns an error text, empty on success.
QString start(QQmlEngine &engine, const QString &startPath);

} // namespace marevo::app
