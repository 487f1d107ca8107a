#pragma once

// Header only: a screen test that includes it links marevo_app and marevo_test_support.
#include "AppModules.h"
#include "QueryCache.h"
#include "ScreenShots.h"

#include <QByteArray>
#include <QStandardPaths>
#include <ctime>

namespace marevo::test {

// What a test of screens in the application window sets first: dates written in a zone west of
// UTC (a day's evening there is the next day in UTC), stored data in test folders, the
// application's modules, quick query retries, and the application's fonts when the variable names
// a folder for pictures.
inline void setUpScreenTests(const char *shotsVariable)
{
    qputenv("TZ", "America/Mexico_City");
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    marevo::app::registerModules();
    QueryCache::instance()->setRetryDelay(10);
    useApplicationFontsFor(shotsVariable);
}

} // namespace marevo::test
