#pragma once

#include "core/ApiResponse.h"

#include <QString>

// The small Spanish HTML pages of a checkout, opened in the system browser: no scripts, inline
// styles only, every inserted text escaped, and headers that keep them out of frames and caches.
namespace CheckoutPages {

// The plan and its price for the organization, with "Confirmar" (a form posting to the same
// address) and "Cancelar".
ApiResponse review(
    const QString &organizationName, const QString &planName, const QString &price, const QString &token);
ApiResponse confirmed(const QString &organizationName, const QString &planName);
ApiResponse cancelled(const QString &organizationName);
// An address that cannot be used (unknown 404, expired or used 410, no longer allowed 403).
ApiResponse refused(int status, const QString &title, const QString &message);

} // namespace CheckoutPages
