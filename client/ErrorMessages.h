#pragma once

#include <QString>
#include <exception>

namespace marevo::client {

// The text for a failed status (no full stop): used when the answer carries no text of its own.
QString statusMessage(int status);

// The fixed text a screen shows for any failure instead of the service's own (with full stop).
QString screenErrorMessage(int status);
QString screenErrorMessage(const std::exception_ptr &error);

// The service's message for an ApiResponseError, else the given fallback.
QString errorMessage(const std::exception_ptr &error, const QString &fallback);

} // namespace marevo::client
