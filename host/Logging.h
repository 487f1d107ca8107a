#pragma once

#include <QLoggingCategory>

// The application's diagnostics, by area; QT_LOGGING_RULES turns each on or off ("marevo.http.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcHttp) // requests to the service: every failure, every dropped answer
Q_DECLARE_LOGGING_CATEGORY(lcWs) // the realtime channel
Q_DECLARE_LOGGING_CATEGORY(lcUi) // screens and their state
Q_DECLARE_LOGGING_CATEGORY(lcUpdate) // the update check and install
