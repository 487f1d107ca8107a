#pragma once

#include <QString>
#include <exception>

namespace marevo::client {

// The text for a failed status (no full stop): used when the answer carries no text of its own.
QString statusMessage(int status);

// The fixed text a screen shows for any failure instead of the service's own (with full stop).
QString screenErrorMessage(int status);
QString screenErrorMessage(const std::exception_ptr &error);

// What a service error without a text of its own shows: the call's fallback, or the status table's
// text (the account forms, where a bare 401 is a wrong password).
enum class BareStatus { Fallback, TableText };

// The one text for a failure: the service's own message when it sent one, else the call's
// fallback (or the status table's text for a service error, when the call asks for it).
QString errorText(
    const std::exception_ptr &error, const QString &fallback, BareStatus bareStatus = BareStatus::Fallback);

} // namespace marevo::client
