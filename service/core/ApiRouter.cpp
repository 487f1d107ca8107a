/*
 * Matches requests to registered routes and runs the checks that come before a handler. add()
 * parses each pattern into literal, parameter and rest segments. dispatch() decodes the request
 * path, tries every route and keeps the most specific one for the request's method. It then checks
 * the signature, parses a JSON body, checks access and calls the handler. The authenticator and
 * the member and staff checks are installed after construction; while one is missing, routes that
 * need it answer 401 or 403.
 */
#include "ApiRouter.h"

#include "RequestSignature.h"

#include <QUrl>
#include <exception>

namespace {
const QString signatureMissing = QStringLiteral("La solicitud no está firmada");
const QString signatureInvalid = QStringLiteral("La firma de la solicitud no es válida");
const QString signatureStale
    = QStringLiteral("La hora de tu equipo no coincide con la del servidor, revisa la fecha y la hora");
const QString sessionMissing = QStringLiteral("Inicia sesión para continuar");

// The path is split on "/" before decoding, so "/api/a%2Fb" gives ["api", "a/b"]. A trailing "/"
// leaves an empty last segment, which no literal or parameter accepts.
QStringList decodedSegments(const QByteArray &encodedPath)
{
    QStringList segments;
    const QList<QByteArray> parts = encodedPath.split('/');
    // The path starts with "/", so the first part is empty.
    // Decoded to their full length: QUrl::fromPercentEncoding() would end "3%00abc" at the NUL and
    // read it as "3".
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(parts[i]);
        segments.append(QString::fromUtf8(decoded.constData(), decoded.size()));
    }
    return segments;
}
} // namespace

RouteAccess RouteAccess::member(OrgRole minimum, const QString &feature, const QString &roleRefused)
{
    RouteAccess access(Kind::Member);
    access.m_minimum = minimum;
    access.m_feature = feature;
    access.m_roleRefused = roleRefused;
    return access;
}

QString RouteAccess::roleRefused() const
{
    return m_roleRefused.isEmpty() ? ApiErrors::forbidden : m_roleRefused;
}

RouteAccess RouteAccess::staff(const QString &area)
{
    RouteAccess access(Kind::Staff);
    access.m_area = area;
    return access;
}

QString RouteAccess::toString() const
{
    switch (m_kind) {
    case Kind::Anyone:
        return QStringLiteral("public");
    case Kind::SignedIn:
        return QStringLiteral("signed-in");
    case Kind::Member:
        return m_feature.isEmpty()
            ? QStringLiteral("member(%1)").arg(OrgRoles::code(m_minimum))
            : QStringLiteral("member(%1, %2)").arg(OrgRoles::code(m_minimum), m_feature);
    case Kind::Staff:
        return QStringLiteral("staff(%1)").arg(m_area);
    }
    return {};
}

ApiRouter::ApiRouter(const QByteArray &signingKey, Clock clock)
    : m_signingKey(signingKey)
    , m_clock(std::move(clock))
{
}

void ApiRouter::add(const QByteArray &method, const QString &pattern, Handler handler, RouteOptions options)
{
    // Patterns are parsed once, here; SkipEmptyParts makes "/api/x" and "api/x/" register the same
    // segments.
    Route route {method, pattern, {}, std::move(handler), options};
    const QStringList parts = pattern.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // The "{name*}" test must come first because such a part also ends with "}"; mid(1,
        // size-3) strips both markers, so "{path*}" gives "path".
        if (part.startsWith(u'{') && part.endsWith(u"*}"))
            route.segments.append({SegmentKind::Rest, part.mid(1, part.size() - 3)});
        else if (part.startsWith(u'{') && part.endsWith(u'}'))
            route.segments.append({SegmentKind::Param, part.mid(1, part.size() - 2)});
        else
            route.segments.append({SegmentKind::Literal, part});
    }
    m_routes.append(std::move(route));
}

void ApiRouter::get(const QString &pattern, Handler handler, RouteOptions options)
{
    add("GET", pattern, std::move(handler), options);
}

void ApiRouter::post(const QString &pattern, Handler handler, RouteOptions options)
{
    add("POST", pattern, std::move(handler), options);
}

void ApiRouter::put(const QString &pattern, Handler handler, RouteOptions options)
{
    add("PUT", pattern, std::move(handler), options);
}

void ApiRouter::patch(const QString &pattern, Handler handler, RouteOptions options)
{
    add("PATCH", pattern, std::move(handler), options);
}

void ApiRouter::del(const QString &pattern, Handler handler, RouteOptions options)
{
    add("DELETE", pattern, std::move(handler), options);
}

std::optional<QHash<QString, QString>> ApiRouter::match(const Route &route, const QStringList &segments)
{
    QHash<QString, QString> params;
    qsizetype i = 0;
    for (const Segment &segment : route.segments) {
        if (segment.kind == SegmentKind::Rest) {
            // A rest segment needs at least one segment left and takes all of them joined with
            // "/": "/api/files/{path*}" on "/api/files/a/b" gives path "a/b", while "/api/files/"
            // leaves one empty segment and is refused.
            if (i >= segments.size())
                return std::nullopt;
            const QString rest = segments.mid(i).join(u'/');
            if (rest.isEmpty() || rest.contains(QChar(0)))
                return std::nullopt;
            params.insert(segment.text, rest);
            return params;
        }
        // A NUL names nothing, and would end the text early wherever it is handed on as C text.
        if (i >= segments.size() || segments[i].isEmpty() || segments[i].contains(QChar(0)))
            return std::nullopt;
        if (segment.kind == SegmentKind::Literal && segments[i] != segment.text)
            return std::nullopt;
        if (segment.kind == SegmentKind::Param)
            params.insert(segment.text, segments[i]);
        ++i;
    }
    if (i != segments.size())
        return std::nullopt;
    return params;
}

bool ApiRouter::moreSpecific(const Route &a, const Route &b)
{
    // A literal segment beats a parameter, which beats the rest of the path.
    for (qsizetype i = 0; i < qMin(a.segments.size(), b.segments.size()); ++i) {
        // Relies on the enum order Literal < Param < Rest: "/orgs/me" beats "/orgs/{id}" at
        // segment 1. If the kinds agree along the shorter pattern, the longer pattern wins.
        if (a.segments[i].kind != b.segments[i].kind)
            return a.segments[i].kind < b.segments[i].kind;
    }
    return a.segments.size() > b.segments.size();
}

std::optional<ApiResponse> ApiRouter::checkSignature(const ApiRequest &request) const
{
    // Multipart uploads are signed as if they had no body.
    const QByteArray body = request.isMultipart() ? QByteArray() : request.body();
    // The clock is read on each request, so the timestamp header is judged against the current
    // time.
    switch (RequestSignature::verify(m_signingKey, request.header("X-App-Timestamp"),
        request.header("X-App-Signature"), request.method(), request.encodedPath(), body, m_clock())) {
    case RequestSignature::Result::Valid:
        return std::nullopt;
    case RequestSignature::Result::Missing:
        return unauthorized(signatureMissing);
    case RequestSignature::Result::Stale:
        return unauthorized(signatureStale);
    case RequestSignature::Result::Invalid:
        return unauthorized(signatureInvalid);
    }
    return unauthorized(signatureInvalid);
}

QList<ApiRouter::RouteInfo> ApiRouter::routes() const
{
    QList<RouteInfo> list;
    for (const Route &route : m_routes)
        list.append({route.method, route.pattern, route.options.access});
    return list;
}

QStringList ApiRouter::routesWithoutAccess() const
{
    QStringList list;
    for (const Route &route : m_routes) {
        if (!route.options.access)
            list.append(QString::fromLatin1(route.method) + u' ' + route.pattern);
    }
    return list;
}

std::optional<ApiResponse> ApiRouter::checkAccess(const RouteAccess &access, ApiRequest &request) const
{
    if (access.kind() == RouteAccess::Kind::Anyone)
        return std::nullopt;
    // SignedIn, Member and Staff routes all need a token that the authenticator accepts. The user
    // is stored on the request before any role check, so handlers can read it.
    const QByteArray token = request.bearerToken();
    if (token.isEmpty() || !m_authenticator)
        return unauthorized(sessionMissing);
    QString error;
    const auto user = m_authenticator(token, &error);
    if (!user)
        return unauthorized(error);
    request.setUser(*user);
    switch (access.kind()) {
    case RouteAccess::Kind::Member:
        if (!m_memberCheck)
            return ApiResponse::error(403, ApiErrors::forbidden);
        // The organization comes from the {orgId} path parameter; a route without that parameter
        // passes an empty id, and the member check decides what that means.
        return m_memberCheck(*user, request.param(QStringLiteral("orgId")), access.minimum(),
            access.feature(), access.roleRefused());
    case RouteAccess::Kind::Staff:
        if (!m_staffCheck || !m_staffCheck(*user, access.area()))
            return ApiResponse::error(403, ApiErrors::forbidden);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

ApiResponse ApiRouter::unauthorized(const QString &message)
{
    return ApiResponse::error(401, message);
}

ApiResponse ApiRouter::dispatch(ApiRequest &request) const
{
    // Every route is tried. Specificity decides between overlapping patterns; among equally
    // specific ones, the first registered stays. pathKnown records that the path fits a route for
    // another method, which turns a would-be 404 into a 405.
    const QStringList segments = decodedSegments(request.encodedPath());
    const Route *found = nullptr;
    bool pathKnown = false;
    QHash<QString, QString> params;
    for (const Route &route : m_routes) {
        auto captured = match(route, segments);
        if (!captured)
            continue;
        pathKnown = true;
        if (route.method != request.method())
            continue;
        if (!found || moreSpecific(route, *found)) {
            found = &route;
            params = *captured;
        }
    }

    // Unknown addresses are refused like any other unsigned request, so they reveal nothing.
    if (!m_signingKey.isEmpty() && (!found || found->options.signature)) {
        // Routes with signature set to false skip this check. A refusal here comes before the
        // 404/405 answer and before JSON parsing, so an unsigned body is never parsed.
        if (auto refusal = checkSignature(request))
            return *refusal;
    }
    if (!found)
        return pathKnown ? ApiResponse::error(405, ApiErrors::methodNotAllowed)
                         : ApiResponse::error(404, ApiErrors::notFound);
    request.setParams(params);

    // Only non-empty, non-multipart bodies whose Content-Type mentions "json" are parsed; other
    // requests keep json() undefined. Malformed JSON answers 400 before access is checked, so even
    // a caller without a token gets 400 rather than 401.
    if (!request.body().isEmpty() && !request.isMultipart()
        && request.contentType().toLower().contains("json")) {
        const auto json = ApiRequest::parseJson(request.body());
        if (!json)
            return ApiResponse::error(400, ApiErrors::invalidJson);
        request.setJson(*json);
    }

    // The access check also runs inside the try, so an authenticator or check that throws a
    // std::exception also answers 500.
    try {
        // A route without access never runs (the service does not start with one); refuse anyway.
        if (!found->options.access)
            return ApiResponse::error(403, ApiErrors::forbidden);
        if (auto refusal = checkAccess(*found->options.access, request))
            return *refusal;
        return found->handler(request);
    } catch (const std::exception &) {
        return ApiResponse::error(500, ApiErrors::internal);
    }
}
