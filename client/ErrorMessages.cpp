/*
 * Maps HTTP statuses to fixed Spanish texts and turns a captured exception into the text a screen
 * shows. statusMessage and screenErrorMessage(int) are two separate tables. The exception_ptr
 * overloads rethrow the error to pick out an ApiResponseError and otherwise fall back.
 */
#include "ErrorMessages.h"

#include "ApiErrors.h"

namespace marevo::client {

QString statusMessage(int status)
{
    // Only 401 is worded as a credentials failure. Unlisted statuses, such as 500 or 0, get the
    // generic text, and 502 and 503 share one text.
    switch (status) {
    case 401:
        return QStringLiteral("Correo electrónico o contraseña incorrectos");
    case 403:
        return QStringLiteral("No tienes permiso para realizar esta acción");
    case 404:
        return QStringLiteral("No encontramos lo que buscabas");
    case 429:
        return QStringLiteral("Demasiadas solicitudes, espera un momento e inténtalo de nuevo");
    case 502:
    case 503:
        return QStringLiteral("El servicio no está disponible, inténtalo de nuevo en un momento");
    default:
        return QStringLiteral("Algo salió mal, inténtalo de nuevo en un momento");
    }
}

QString screenErrorMessage(int status)
{
    switch (status) {
    case 403:
        return QStringLiteral("No tienes permiso para realizar esta acción.");
    case 404:
        return QStringLiteral("No encontramos lo que buscabas.");
    case 409:
        return QStringLiteral("Ya existe un registro con esos datos.");
    case 400:
    case 422:
        return QStringLiteral("Revisa los datos e inténtalo de nuevo.");
    default:
        return QStringLiteral("Algo salió mal, inténtalo de nuevo en un momento.");
    }
}

QString screenErrorMessage(const std::exception_ptr &error)
{
    try {
        // A null pointer skips the rethrow. Like a failure that is not an ApiResponseError, such
        // as a TransportError, it ends on the generic status-0 text.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiResponseError &e) {
        return screenErrorMessage(e.statusCode());
    } catch (...) {
    }
    return screenErrorMessage(0);
}

QString errorText(const std::exception_ptr &error, const QString &fallback, BareStatus bareStatus)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiResponseError &e) {
        // A text that did not come from the service is the status table's, and it is used only
        // with TableText. For example, a bare 401 returns the fallback under Fallback, and the
        // wrong-password text under TableText.
        if (e.fromService() || bareStatus == BareStatus::TableText)
            return e.message();
    } catch (...) {
    }
    return fallback;
}

} // namespace marevo::client
