#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"
#include "Clock.h"
#include "organizations/OrgRole.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Who may call a route. The router checks it before the handler runs; what only the handler can
// know (that a conversation or a file belongs to the caller) goes through Ownership.
class RouteAccess
{
public:
    enum class Kind { Anyone, SignedIn, Member, Staff };

    // No sign-in needed.
    static RouteAccess anyone() { return RouteAccess(Kind::Anyone); }
    // A valid bearer access token of an active account; the router puts its user on the request.
    static RouteAccess signedIn() { return RouteAccess(Kind::SignedIn); }
    // Signed in, a member of the path's {orgId} with at least `minimum`, and, when `feature` is
    // given, that module switched on in the organization. `roleRefused`: what a member below the
    // minimum is told, when the route can say what the role keeps them from doing.
    static RouteAccess member(OrgRole minimum, const QString &feature = {}, const QString &roleRefused = {});
    // Signed in as platform staff with the console `area` (the super administrator has them all).
    static RouteAccess staff(const QString &area);

    Kind kind() const { return m_kind; }
    OrgRole minimum() const { return m_minimum; }
    const QString &feature() const { return m_feature; }
    const QString &area() const { return m_area; }
    // The 403 text for a member below the minimum.
    QString roleRefused() const;
    // "public", "signed-in", "member(viewer)", "member(viewer, chat)", "staff(content)"
    QString toString() const;

private:
    explicit RouteAccess(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    OrgRole m_minimum = OrgRole::Viewer;
    QString m_feature;
    QString m_area;
    QString m_roleRefused;
};

struct RouteOptions
{
    // Required on every route: a route registered without it keeps the service from starting.
    std::optional<RouteAccess> access;
    // Checked when the service has a signing key. Off only for addresses that carry their own
    // signature (object-store forms and download addresses), which the client sends bare.
    bool signature = true;
};

// Routes "/api/..." requests to handlers. Patterns are paths whose segments may be "{name}"
// (one segment) or a final "{name*}" (the rest of the path). Before a handler runs, the router
// checks the signature, parses a JSON body and checks the route's access; a handler that throws
// answers 500.
class ApiRouter
{
public:
    using Handler = std::function<ApiResponse(ApiRequest &)>;
    // Resolves an access token to its user; on failure fills `error` with the text to show.
    using Authenticator = std::function<std::optional<UserRecord>(const QByteArray &token, QString *error)>;
    // None when the user may act in the organization as the access asks; else the answer to send.
    using MemberCheck = std::function<std::optional<ApiResponse>(const UserRecord &user,
        const QString &organizationId, OrgRole minimum, const QString &feature, const QString &roleRefused)>;
    // Whether the user is staff with the console area.
    using StaffCheck = std::function<bool(const UserRecord &user, const QString &area)>;

    struct RouteInfo
    {
        QByteArray method;
        QString pattern;
        std::optional<RouteAccess> access;
    };

    ApiRouter(const QByteArray &signingKey, Clock clock);

    void setAuthenticator(Authenticator authenticator) { m_authenticator = std::move(authenticator); }
    void setAccessChecks(MemberCheck member, StaffCheck staff)
    {
        m_memberCheck = std::move(member);
        m_staffCheck = std::move(staff);
    }

    void add(const QByteArray &method, const QString &pattern, Handler handler, RouteOptions options = {});
    void get(const QString &pattern, Handler handler, RouteOptions options = {});
    void post(const QString &pattern, Handler handler, RouteOptions options = {});
    void put(const QString &pattern, Handler handler, RouteOptions options = {});
    void patch(const QString &pattern, Handler handler, RouteOptions options = {});
    void del(const QString &pattern, Handler handler, RouteOptions options = {});

    ApiResponse dispatch(ApiRequest &request) const;

    // Every route, in the order registered.
    QList<RouteInfo> routes() const;
    // "METHOD pattern" of each route registered without an access; the service refuses to start
    // while there is one.
    QStringList routesWithoutAccess() const;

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
        QString pattern;
        QList<Segment> segments;
        Handler handler;
        RouteOptions options;
    };

    static std::optional<QHash<QString, QString>> match(const Route &route, const QStringList &segments);
    static bool moreSpecific(const Route &a, const Route &b);
    std::optional<ApiResponse> checkSignature(const ApiRequest &request) const;
    std::optional<ApiResponse> checkAccess(const RouteAccess &access, ApiRequest &request) const;

    QByteArray m_signingKey;
    Clock m_clock;
    Authenticator m_authenticator;
    MemberCheck m_memberCheck;
    StaffCheck m_staffCheck;
    QList<Route> m_routes;
};
