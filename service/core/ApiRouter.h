#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"
#include "Clock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct RouteOptions
{
    // Checked when the service has a signing key. Off only for addresses that carry their own
    // signature (object-store forms and download addresses), which the client sends bare.
    bool signature = true;
    // A valid bearer access token is required; the router puts its user on the request.
    bool authenticated = false;
};

// Routes "/api/..." requests to handlers. Patterns are paths whose segments may be "{name}"
// (one segment) or a final "{name*}" (the rest of the path). Before a handler runs, the router
// checks the signature, parses a JSON body and, when asked, the bearer token; a handler that
// throws answers 500.
class ApiRouter
{
public:
    using Handler = std::function<ApiResponse(ApiRequest &)>;
    // Resolves an access token to its user; on failure fills `error` with the text to show.
    using Authenticator = std::function<std::optional<UserRecord>(const QByteArray &token, QString *error)>;

    ApiRouter(const QByteArray &signingKey, Clock clock);

    void setAuthenticator(Authenticator authenticator) { m_authenticator = std::move(authenticator); }

    void add(const QByteArray &method, const QString &pattern, Handler handler, RouteOptions options = {});
    void get(const QString &pattern, Handler handler, RouteOptions options = {});
    void post(const QString &pattern, Handler handler, RouteOptions options = {});
    void put(const QString &pattern, Handler handler, RouteOptions options = {});
    void patch(const QString &pattern, Handler handler, RouteOptions options = {});
    void del(const QString &pattern, Handler handler, RouteOptions options = {});

    ApiResponse dispatch(ApiRequest &request) const;

    // The 401 answer for a missing or refused access token.
    static ApiResponse unauthorized(const QString &message);

private:
    enum class SegmentKind { Literal, Param, Rest };
    struct Segment
    {
        SegmentKind kind;
        QString text;
    };
    struct Route
    {
        QByteArray method;
        QList<Segment> segments;
        Handler handler;
        RouteOptions options;
    };

    static std::optional<QHash<QString, QString>> match(const Route &route, const QStringList &segments);
    static bool moreSpecific(const Route &a, const Route &b);
    std::optional<ApiResponse> checkSignature(const ApiRequest &request) const;

    QByteArray m_signingKey;
    Clock m_clock;
    Authenticator m_authenticator;
    QList<Route> m_routes;
};
