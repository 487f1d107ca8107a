/*
 * Builds the checkout's HTML pages. Each public function fills a fragment with escaped texts and
 * hands it to page, which wraps it in one document with the shared inline style and adds headers
 * against scripts, framing and caching.
 */
#include "CheckoutPages.h"

namespace {

// This is the only styling. The policy header lets nothing else load, so fonts fall back to what
// the system has.
const QString style = QStringLiteral(
    "body{margin:0;font-family:system-ui,-apple-system,'Segoe UI',Roboto,sans-serif;"
    "background:#f4f1ec;color:#2b2620;display:flex;min-height:100vh;align-items:center;"
    "justify-content:center}"
    "main{background:#fff;border-radius:12px;box-shadow:0 4px 24px rgba(0,0,0,.08);"
    "padding:32px 40px;max-width:440px;width:100%;box-sizing:border-box}"
    "h1{font-size:1.4rem;margin:0 0 16px}p{line-height:1.5;margin:0 0 12px}"
    ".org{color:#6b5f52;font-size:.95rem}.price{font-size:2rem;font-weight:700;margin:8px 0 24px}"
    ".actions{display:flex;gap:12px;align-items:center}"
    "button{background:#7a4b2a;color:#fff;border:0;border-radius:8px;padding:10px 22px;"
    "font-size:1rem;cursor:pointer}button:hover{background:#613a1f}"
    "a{color:#7a4b2a}.note{color:#6b5f52;font-size:.85rem;margin-top:20px}");

QString escaped(const QString &text)
{
    // toHtmlEscaped leaves the apostrophe alone; attributes here are double-quoted, but a text
    // may one day be put in single quotes.
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// body is inserted as it is, so callers escape every text they put in it. The multi-argument arg
// fills %1 to %3 in one pass, so a % marker inside a text is never replaced again.
ApiResponse page(int status, const QString &title, const QString &body)
{
    const QString html
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                         "<title>%1</title><style>%2</style></head><body><main>%3</main></body></html>\n")
              .arg(escaped(title), style, body);
    ApiResponse response = ApiResponse::content(html.toUtf8(), "text/html; charset=utf-8", status);
    // default-src 'none' blocks scripts, images and fonts, and form-action 'self' lets the
    // Confirmar form post only to this service.
    response
        .withHeader(
            "Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'")
        .withHeader("X-Frame-Options", "DENY")
        .withHeader("Cache-Control", "no-store");
    return response;
}

} // namespace

namespace CheckoutPages {

ApiResponse review(
    const QString &organizationName, const QString &planName, const QString &price, const QString &token)
{
    // The token is escaped like any other text before it goes into the form's action and the
    // cancel link.
    const QString action = QStringLiteral("/billing/checkout/") + escaped(token);
    // %4 appears twice and arg replaces both, so the form posts to /billing/checkout/<token> and
    // Cancelar is a plain link to that same path plus /cancel.
    return page(200, QStringLiteral("Confirmar suscripción"),
        QStringLiteral("<h1>Confirmar suscripción</h1>"
                       "<p class=\"org\">Organización: <strong>%1</strong></p>"
                       "<p>Plan <strong>%2</strong></p><p class=\"price\">%3</p>"
                       "<div class=\"actions\"><form method=\"post\" action=\"%4\">"
                       "<button type=\"submit\">Confirmar</button></form>"
                       "<a href=\"%4/cancel\">Cancelar</a></div>"
                       "<p class=\"note\">La suscripción se renueva cada mes.</p>")
            .arg(escaped(organizationName), escaped(planName), escaped(price), action));
}

ApiResponse confirmed(const QString &organizationName, const QString &planName)
{
    return page(200, QStringLiteral("Pago confirmado"),
        QStringLiteral("<h1>Pago confirmado</h1>"
                       "<p>La organización <strong>%1</strong> tiene ahora el plan <strong>%2</strong>.</p>"
                       "<p>Ya puedes cerrar esta ventana y volver a la aplicación.</p>")
            .arg(escaped(organizationName), escaped(planName)));
}

ApiResponse cancelled(const QString &organizationName)
{
    return page(200, QStringLiteral("Pago cancelado"),
        QStringLiteral("<h1>Pago cancelado</h1>"
                       "<p>No se realizó ningún cargo a <strong>%1</strong>.</p>"
                       "<p>Puedes cerrar esta ventana y volver a la aplicación.</p>")
            .arg(escaped(organizationName)));
}

// The title appears both as the tab title, escaped by page, and as the heading, escaped here.
ApiResponse refused(int status, const QString &title, const QString &message)
{
    return page(status, title,
        QStringLiteral("<h1>%1</h1><p>%2</p><p>Vuelve a la aplicación para iniciar el pago de nuevo.</p>")
            .arg(escaped(title), escaped(message)));
}

} // namespace CheckoutPages
