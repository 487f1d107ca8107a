/*
 * Defines four logging categories, each showing info messages and above by default.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcHttp, "marevo.http", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWs, "marevo.ws", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "marevo.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "marevo.update", QtInfoMsg)
