// Malformed input on every route, from the router's own list: a body that is not JSON, members
// of the wrong JSON type or 1 MB long, path segments that are not ids, are huge, carry %00 or
// "..", or are very long, and query values of the routes that read a query. Each is refused with a
// client error and a text, never 500, and nothing is written. A new writing route fails here
// until its body's members are in the table below; a route that reads a query goes in its table.
#include "RoutePaths.h"
#include "ServiceTestBase.h"

#include "core/ApiRouter.h"
#include "db/Database.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Text, Number, Id, List, Boolean };

struct Member
{
    QString name;
    Kind kind;
    // Optional members may be null (absent).
    bool nullable = false;
    // Whether the route keeps or compares it, so that a megabyte of it must be refused.
    bool used = true;
};

struct Body
{
    // A body the route accepts, so the member under test is the only thing wrong.
    QJsonObject valid;
    QList<Member> members;
    // Besides 400, 413 and 422: credentials that match nothing are refused as such.
    QList<int> alsoRefusedWith;
};

// The song form's members.
QList<Member> songMembers()
{
    return {{u"title"_s, Kind::Text}, {u"author"_s, Kind::Text, true}, {u"musicalKey"_s, Kind::Text, true},
        {u"tempo"_s, Kind::Number, true}, {u"category"_s, Kind::Text, true}, {u"lyrics"_s, Kind::Text, true},
        {u"notes"_s, Kind::Text, true}};
}

QList<Member> serviceListMembers()
{
    return {{u"title"_s, Kind::Text}, {u"date"_s, Kind::Text, true}, {u"notes"_s, Kind::Text, true},
        {u"themeId"_s, Kind::Id, true}};
}

QList<Member> playlistMembers()
{
    return {
        {u"title"_s, Kind::Text}, {u"serviceDate"_s, Kind::Text, true}, {u"description"_s, Kind::Text, true}};
}

QJsonArray sundayOrder()
{
    QJsonArray items;
    for (int i = 0; i < 4; ++i) {
        items.append(QJsonObject {
            {u"id"_s,
                SeedContext::id(u"playlist-entry/%1/%2"_s.arg(demoIds().value(u"playlistId"_s)).arg(i))},
            {u"sortOrder"_s, i}});
    }
    return items;
}

// The feature map: every key a boolean.
Body featureMap()
{
    Body body;
    for (const QString &key : {u"seminary"_s, u"worship"_s, u"worshipMedia"_s, u"chat"_s, u"bible"_s,
             u"aiAssistant"_s, u"pastoral"_s, u"people"_s, u"documents"_s}) {
        body.valid.insert(key, true);
        body.members.append({key, Kind::Boolean});
    }
    return body;
}

QList<Member> courseMembers(bool creating)
{
    QList<Member> members {
        {u"title"_s, Kind::Text}, {u"description"_s, Kind::Text, true}, {u"status"_s, Kind::Text}};
    if (creating)
        members.append({u"slug"_s, Kind::Text});
    return members;
}

QList<Member> moduleMembers()
{
    return {{u"title"_s, Kind::Text}, {u"description"_s, Kind::Text, true}, {u"sortOrder"_s, Kind::Number}};
}

QList<Member> lessonMembers()
{
    return {{u"title"_s, Kind::Text}, {u"description"_s, Kind::Text, true}, {u"type"_s, Kind::Text},
        {u"content"_s, Kind::Text, true}, {u"sortOrder"_s, Kind::Number},
        {u"videoProvider"_s, Kind::Text, true}, {u"videoUrl"_s, Kind::Text, true}};
}

// The JSON body of every route that is not a GET, by "METHOD pattern"; {} for one that reads none.
const QHash<QString, Body> &bodies()
{
    static const QHash<QString, Body> table {
        {u"POST /api/auth/register"_s,
            {{{u"firstName"_s, u"Ana"_s}, {u"lastName"_s, u"Ruiz"_s}, {u"email"_s, u"ana.ruiz@ejemplo.org"_s},
                 {u"password"_s, u"contraseña-1"_s}},
                {{u"firstName"_s, Kind::Text}, {u"lastName"_s, Kind::Text}, {u"email"_s, Kind::Text},
                    {u"password"_s, Kind::Text}}}},
        {u"POST /api/auth/login"_s,
            {{{u"email"_s, u"viewer@marevo.test"_s}, {u"password"_s, u"marevo-demo"_s}},
                {{u"email"_s, Kind::Text}, {u"password"_s, Kind::Text}}, {401}}},
        {u"POST /api/auth/logout"_s, {}},
        {u"POST /api/auth/refresh"_s, {{}, {{u"refreshToken"_s, Kind::Text}}, {401}}},
        {u"POST /api/auth/forgot-password"_s,
            {{{u"email"_s, u"viewer@marevo.test"_s}}, {{u"email"_s, Kind::Text}}}},
        {u"POST /api/auth/reset-password"_s,
            {{{u"token"_s, u"enlace-desconocido"_s}, {u"password"_s, u"contraseña-1"_s}},
                {{u"token"_s, Kind::Text}, {u"password"_s, Kind::Text}}}},
        {u"PATCH /api/users/me"_s,
            {{{u"firstName"_s, u"Laura"_s}},
                {{u"firstName"_s, Kind::Text}, {u"lastName"_s, Kind::Text}, {u"phone"_s, Kind::Text, true},
                    {u"bio"_s, Kind::Text, true}}}},
        {u"PATCH /api/users/me/password"_s,
            {{{u"currentPassword"_s, u"marevo-demo"_s}, {u"newPassword"_s, u"marevo-demo"_s}},
                {{u"currentPassword"_s, Kind::Text}, {u"newPassword"_s, Kind::Text}}}},
        {u"POST /api/storage/upload-url"_s,
            {{{u"fileName"_s, u"acta.txt"_s}, {u"contentType"_s, u"text/plain"_s}, {u"fileSize"_s, 10}},
                // The file's name comes with the upload itself; here it is only read.
                {{u"fileName"_s, Kind::Text, true, false}, {u"contentType"_s, Kind::Text, true},
                    {u"fileSize"_s, Kind::Number, true}}}},
        // A multipart form, not JSON: only the unreadable body applies.
        {u"POST /api/storage/objects"_s, {}},
        {u"POST /api/organizations"_s,
            {{{u"name"_s, u"Iglesia Nueva"_s}, {u"slug"_s, u"iglesia-nueva"_s},
                 {u"description"_s, u"Texto"_s}},
                {{u"name"_s, Kind::Text}, {u"slug"_s, Kind::Text, true},
                    {u"description"_s, Kind::Text, true}}}},
        {u"PATCH /api/organizations/{orgId}"_s,
            {{{u"name"_s, u"Iglesia Comunidad de Gracia"_s}},
                {{u"name"_s, Kind::Text}, {u"description"_s, Kind::Text, true}}}},
        {u"POST /api/organizations/{orgId}/members"_s,
            {{{u"userId"_s, demoIds().value(u"memberId"_s)}, {u"role"_s, u"viewer"_s}},
                // An id that names no account is refused as such.
                {{u"userId"_s, Kind::Id}, {u"role"_s, Kind::Text}}, {404}}},
        {u"DELETE /api/organizations/{orgId}/members/{memberId}"_s, {}},
        {u"PATCH /api/organizations/{orgId}/features"_s, featureMap()},
        {u"POST /api/organizations/{orgId}/billing/checkout"_s,
            {{{u"plan"_s, u"ministerio"_s}}, {{u"plan"_s, Kind::Text}}}},
        // The checkout page's form sends nothing: only the token in the path is read.
        {u"POST /billing/checkout/{token}"_s, {}},
        {u"POST /api/organizations/{orgId}/conversations/{conversationId}/messages"_s,
            {{{u"content"_s, u"Hola"_s}}, {{u"content"_s, Kind::Text}, {u"replyToId"_s, Kind::Id, true}}}},
        {u"PUT /api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/highlight"_s,
            {{{u"color"_s, u"yellow"_s}}, {{u"color"_s, Kind::Text}}}},
        {u"DELETE /api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/highlight"_s, {}},
        {u"PUT /api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/annotation"_s,
            {{{u"content"_s, u"Nota"_s}}, {{u"content"_s, Kind::Text}}}},
        {u"DELETE /api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/annotation"_s, {}},
        {u"POST /api/organizations/{orgId}/courses/{courseId}/enroll"_s, {}},
        {u"POST /api/organizations/{orgId}/courses"_s,
            {{{u"title"_s, u"Curso nuevo"_s}, {u"slug"_s, u"curso-nuevo"_s}, {u"status"_s, u"draft"_s}},
                courseMembers(true)}},
        {u"PATCH /api/organizations/{orgId}/courses/{courseId}"_s,
            {{{u"title"_s, u"Fundamentos de la fe"_s}}, courseMembers(false)}},
        {u"POST /api/organizations/{orgId}/courses/{courseId}/modules"_s,
            {{{u"title"_s, u"Módulo nuevo"_s}, {u"sortOrder"_s, 9}}, moduleMembers()}},
        {u"PATCH /api/organizations/{orgId}/courses/{courseId}/modules/{moduleId}"_s,
            {{{u"title"_s, u"Módulo"_s}}, moduleMembers()}},
        {u"DELETE /api/organizations/{orgId}/courses/{courseId}/modules/{moduleId}"_s, {}},
        {u"POST /api/organizations/{orgId}/courses/{courseId}/modules/{moduleId}/lessons"_s,
            {{{u"title"_s, u"Lección nueva"_s}, {u"type"_s, u"video"_s}, {u"sortOrder"_s, 9},
                 {u"videoProvider"_s, u"youtube"_s}, {u"videoUrl"_s, u"https://www.youtube.com/watch?v=x"_s}},
                lessonMembers()}},
        {u"PATCH /api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}"_s,
            {{{u"title"_s, u"Lección"_s}}, lessonMembers()}},
        {u"DELETE /api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}"_s, {}},
        {u"POST /api/organizations/{orgId}/courses/{courseId}/lessons/{lessonId}/video/upload-url"_s,
            {{{u"fileName"_s, u"clase.mp4"_s}}, {{u"fileName"_s, Kind::Text}}}},
        // A lesson that is not there answers as the editor's other lesson addresses do.
        {u"POST /api/organizations/{orgId}/quizzes/generate"_s,
            {{{u"lessonId"_s, demoIds().value(u"lessonId"_s)}}, {{u"lessonId"_s, Kind::Id}}, {404}}},
        {u"POST /api/organizations/{orgId}/lessons/{lessonId}/progress"_s,
            {{{u"currentTime"_s, 5}, {u"watchedIntervals"_s, QJsonArray {QJsonArray {0, 5}}}},
                {{u"currentTime"_s, Kind::Number}, {u"watchedIntervals"_s, Kind::List}}}},
        {u"POST /api/organizations/{orgId}/ai/conversations"_s, {{}, {{u"lessonId"_s, Kind::Id, true}}}},
        {u"POST /api/organizations/{orgId}/ai/conversations/{aiConversationId}/messages"_s,
            {{{u"message"_s, u"Juan 3:16"_s}}, {{u"message"_s, Kind::Text}}}},
        {u"DELETE /api/organizations/{orgId}/ai/conversations/{aiConversationId}"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/songs"_s,
            {{{u"title"_s, u"Canto nuevo"_s}}, songMembers()}},
        {u"PATCH /api/organizations/{orgId}/worship/songs/{songId}"_s,
            {{{u"title"_s, u"Santo, Santo, Santo"_s}}, songMembers()}},
        {u"DELETE /api/organizations/{orgId}/worship/songs/{songId}"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/songs/import"_s,
            {{{u"title"_s, u"Canto pegado"_s}, {u"rawText"_s, u"Coro:\nAleluya"_s}},
                {{u"title"_s, Kind::Text}, {u"author"_s, Kind::Text, true}, {u"category"_s, Kind::Text, true},
                    {u"rawText"_s, Kind::Text}}}},
        // A multipart form, not JSON: only the unreadable body applies.
        {u"POST /api/organizations/{orgId}/worship/songs/import-file"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/service-lists"_s,
            {{{u"title"_s, u"Vigilia"_s}}, serviceListMembers()}},
        {u"PATCH /api/organizations/{orgId}/worship/service-lists/{serviceListId}"_s,
            {{{u"title"_s, u"Servicio dominical"_s}}, serviceListMembers()}},
        {u"DELETE /api/organizations/{orgId}/worship/service-lists/{serviceListId}"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/service-lists/{serviceListId}/duplicate"_s, {}},
        // A song item: the members of the other types may only be left out or null.
        {u"POST /api/organizations/{orgId}/worship/service-lists/{serviceListId}/items"_s,
            {{{u"type"_s, u"song"_s}, {u"songId"_s, demoIds().value(u"songId"_s)}},
                {{u"type"_s, Kind::Text}, {u"songId"_s, Kind::Id}, {u"bibleBookId"_s, Kind::Text, true},
                    {u"bibleChapter"_s, Kind::Number, true}, {u"bibleVerseStart"_s, Kind::Number, true},
                    {u"bibleVerseEnd"_s, Kind::Number, true}, {u"customTitle"_s, Kind::Text, true},
                    {u"customContent"_s, Kind::Text, true}}}},
        {u"DELETE /api/organizations/{orgId}/worship/service-lists/{serviceListId}/items/{itemId}"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/playlists"_s,
            {{{u"title"_s, u"Ensayo"_s}}, playlistMembers()}},
        {u"PATCH /api/organizations/{orgId}/worship/playlists/{playlistId}"_s,
            {{{u"title"_s, u"Domingo de adoración"_s}}, playlistMembers()}},
        {u"DELETE /api/organizations/{orgId}/worship/playlists/{playlistId}"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/playlists/{playlistId}/duplicate"_s, {}},
        {u"POST /api/organizations/{orgId}/worship/playlists/{playlistId}/songs"_s,
            {{{u"songId"_s, demoIds().value(u"songId"_s)}}, {{u"songId"_s, Kind::Id}}}},
        {u"PATCH /api/organizations/{orgId}/worship/playlists/{playlistId}/songs/{entryId}"_s,
            {{{u"notes"_s, u"Empezar en coro"_s}},
                {{u"musicalKey"_s, Kind::Text, true}, {u"notes"_s, Kind::Text, true}}}},
        {u"DELETE /api/organizations/{orgId}/worship/playlists/{playlistId}/songs/{entryId}"_s, {}},
        // The Sunday playlist's entries in their stored order.
        {u"PATCH /api/organizations/{orgId}/worship/playlists/{playlistId}/reorder"_s,
            {{{u"items"_s, sundayOrder()}}, {{u"items"_s, Kind::List}}}},
        // An empty list is a submission too (the time ran out before any answer).
        {u"POST /api/organizations/{orgId}/quizzes/{quizId}/attempts"_s,
            {{{u"answers"_s, QJsonArray {}}}, {{u"answers"_s, Kind::List}}}},
        {u"POST /api/devotionals/{devotionalId}/bookmark"_s, {}},
        {u"POST /api/devotionals/{devotionalId}/mark-read"_s, {}},
        {u"POST /api/devotionals/plans/{planId}/start"_s, {}},
        {u"POST /api/devotionals/plans/{planId}/days/{dayNumber}/complete"_s, {}},
    };
    return table;
}

struct QueryKey
{
    QString name;
    // A value the route accepts, sent while another key is under test.
    QString valid;
};

// The query keys of the routes that read any, by "METHOD pattern".
const QHash<QString, QList<QueryKey>> &queries()
{
    static const QHash<QString, QList<QueryKey>> table {
        {u"GET /api/storage/download-url"_s, {{u"fileKey"_s, u"users/nadie/archivo"_s}}},
        {u"GET /api/storage/objects/{key*}"_s,
            {{u"expires"_s, u"4102444800000"_s}, {u"signature"_s, u"00"_s}}},
        {u"GET /api/bible/parallel/{bookId}/{chapter}"_s, {{u"v1"_s, u"rv1909"_s}, {u"v2"_s, u"rv1909"_s}}},
        {u"GET /api/organizations/{orgId}/courses"_s,
            {{u"enrolled"_s, u"true"_s}, {u"instructor"_s, u"me"_s}}},
        {u"GET /api/organizations/{orgId}/quizzes"_s, {{u"lessonId"_s, demoIds().value(u"lessonId"_s)}}},
        // The search text `q` is any text: only the category has values to refuse.
        {u"GET /api/organizations/{orgId}/worship/songs"_s, {{u"category"_s, u"hymn"_s}}},
        {u"GET /api/organizations/{orgId}/worship/media"_s, {{u"mediaType"_s, u"image"_s}}},
    };
    return table;
}

// Query values (already escaped) that name nothing or break the key's rule.
QList<QPair<QString, QByteArray>> badQueryValues()
{
    return {
        {u"empty"_s, ""},
        {u"a NUL byte"_s, "%00"},
        {u"a NUL byte after a good value"_s, "true%00"},
        {u"a malformed escape"_s, "%ZZ"},
        {u"a quote"_s, "1%27%20OR%20%271%27=%271"},
        {u"an encoded path"_s, "..%2F..%2Fmarevo.sqlite"},
        {u"8000 characters"_s, QByteArray(8000, '7')},
    };
}

// Reads whose path names nothing answer `data: null` rather than 404 (the screen shows its own
// "not found" for null).
bool answersNullForNothing(const QString &pattern)
{
    return pattern == u"/api/devotionals/plans/{planSlug}"_s;
}

// The checkout pages, opened in a browser: an address that names nothing answers a page (404, or
// 410 once used or expired), not JSON.
bool answersPage(const QString &pattern)
{
    return pattern.startsWith(u"/billing/checkout/"_s);
}

// Addresses that carry their own signature, refused with 403 when it does not match.
bool signsItself(const QString &pattern)
{
    return pattern.startsWith(u"/api/storage/objects/"_s) || pattern.startsWith(u"/api/media/"_s);
}

QString routeName(const ApiRouter::RouteInfo &route)
{
    return QString::fromLatin1(route.method) + u' ' + route.pattern;
}

const QString megabyte(1024 * 1024, u'x');

// Values of the wrong type (or size) for a member of `kind`.
QList<QPair<QString, QJsonValue>> wrongValues(const Member &member)
{
    QList<QPair<QString, QJsonValue>> values {
        {u"a list"_s, QJsonArray {1, 2}},
        {u"an object"_s, QJsonObject {{u"a"_s, 1}}},
    };
    if (member.kind == Kind::Boolean)
        values.append({u"text"_s, u"true"_s});
    else
        values.append({u"a boolean"_s, true});
    if (member.used)
        values.append({u"1 MB of text"_s, megabyte});
    if (member.kind == Kind::Number) {
        values.append({u"text"_s, u"diez"_s});
        values.append({u"a huge number"_s, 1e300});
    } else {
        values.append({u"a number"_s, 7});
    }
    if (member.kind == Kind::Id)
        values.append({u"a huge id"_s, u"99999999999999999999999999999999"_s});
    if (!member.nullable)
        values.append({u"null"_s, QJsonValue::Null});
    return values;
}

// Path segment values that name nothing.
QList<QPair<QString, QByteArray>> badSegments()
{
    return {
        {u"not a number"_s, "abc"},
        {u"a huge number"_s, "99999999999999999999999999999999"},
        {u"a negative number"_s, "-1"},
        {u"a NUL byte"_s, "%00"},
        {u"a NUL byte inside"_s, "3%00abc"},
        {u"dot dot"_s, ".."},
        {u"encoded dot dot"_s, "%2E%2E"},
        {u"an encoded slash"_s, "..%2F..%2Fmarevo.sqlite"},
        {u"a quote"_s, "1%27%20OR%20%271%27=%271"},
        {u"8000 characters"_s, QByteArray(8000, '7')},
    };
}

} // namespace

class TestServiceInput : public ServiceTestBase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void everyWritingRouteHasItsBody();
    void malformedBody_data();
    void malformedBody();
    void badPathSegment_data();
    void badPathSegment();
    void everyQueryRouteExists();
    void badQueryValue_data();
    void badQueryValue();

private:
    // A caller the route's access lets through, so the handler is what judges the input; none
    // for public routes (a bearer there would change what refresh and logout do).
    QByteArray callerFor(const QString &pattern) const;
    // Checks the answer: a client error with a text, and nothing written.
    void expectRefused(const ServiceFixture::Reply &reply, qint64 changesBefore, const QList<int> &allowed);
    // Sends the request line with `path` byte for byte (a network access manager would resolve
    // "..") over one connection that closes after the answer.
    ServiceFixture::Reply sendRaw(
        const QByteArray &method, const QByteArray &path, const QByteArray &bearer, const QByteArray &body);
    // Whether `path` is an address of another route than `pattern` with this method.
    bool namesRoute(const QByteArray &method, const QByteArray &path, const QString &pattern) const
    {
        for (const ApiRouter::RouteInfo &route : m_routes) {
            if (route.method == method && route.pattern != pattern && matches(route.pattern, path))
                return true;
        }
        return false;
    }
    // Whether `path` is an address known only with other methods than `method`.
    bool namesOnlyOtherMethods(const QByteArray &method, const QByteArray &path) const
    {
        bool other = false;
        for (const ApiRouter::RouteInfo &route : m_routes) {
            if (matches(route.pattern, path)) {
                if (route.method == method)
                    return false;
                other = true;
            }
        }
        return other;
    }
    static bool matches(const QString &pattern, const QByteArray &path)
    {
        QString expression = QRegularExpression::escape(pattern);
        expression.replace(QRegularExpression(uR"(\\\{[A-Za-z]+\\\})"_s), u"[^/]+"_s);
        return QRegularExpression(QRegularExpression::anchoredPattern(expression))
            .match(QString::fromUtf8(path))
            .hasMatch();
    }
    qint64 changes() { return m_service->core().database().scalar(u"SELECT total_changes()"_s).toLongLong(); }

    QHash<QString, std::optional<RouteAccess>> m_access;
    QList<ApiRouter::RouteInfo> m_routes;
    QByteArray m_member;
    QByteArray m_staff;
};

void TestServiceInput::initTestCase()
{
    QVERIFY(startService());
    m_routes = m_service->core().router().routes();
    for (const ApiRouter::RouteInfo &route : m_routes)
        m_access.insert(route.pattern, route.access);
    m_member = tokenFor(u"admin"_s);
    m_staff = tokenFor(u"staff"_s);
}

QByteArray TestServiceInput::callerFor(const QString &pattern) const
{
    const std::optional<RouteAccess> access = m_access.value(pattern);
    if (!access || access->kind() == RouteAccess::Kind::Anyone)
        return {};
    return access->kind() == RouteAccess::Kind::Staff ? m_staff : m_member;
}

void TestServiceInput::expectRefused(
    const ServiceFixture::Reply &reply, qint64 changesBefore, const QList<int> &allowed)
{
    QVERIFY2(allowed.contains(reply.status),
        qPrintable(u"%1: %2"_s.arg(reply.status).arg(QString::fromUtf8(reply.body.left(300)))));
    QVERIFY2(!reply.error().trimmed().isEmpty(), reply.body.left(300).constData());
    QCOMPARE(changes(), changesBefore);
}

ServiceFixture::Reply TestServiceInput::sendRaw(
    const QByteArray &method, const QByteArray &path, const QByteArray &bearer, const QByteArray &body)
{
    // Signed as the service reads the path: Qt's HTTP server decodes escapes of unreserved
    // characters and resolves dot segments ("/a/%2E%2E" is "/"), so ".." never reaches a route.
    const QByteArray signedPath
        = QUrl::fromEncoded(path).adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded).toUtf8();
    const QByteArray timestamp = QByteArray::number(m_service->now());
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + "X-App-Timestamp: " + timestamp + "\r\nX-App-Signature: "
        + ServiceFixture::signature(ServiceFixture::signingKey, timestamp, method, signedPath, body) + "\r\n";
    if (!bearer.isEmpty())
        request += "Authorization: Bearer " + bearer + "\r\n";
    if (!body.isEmpty())
        request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service->core().port());
    if (!socket.waitForConnected(30000))
        return {};
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.write(request);
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    if (socket.state() == QAbstractSocket::ConnectedState)
        closed.wait(60000);
    answer += socket.readAll();
    ServiceFixture::Reply reply;
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    reply.status = statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
    reply.body = headerEnd < 0 ? QByteArray() : answer.mid(headerEnd + 4);
    return reply;
}

void TestServiceInput::everyWritingRouteHasItsBody()
{
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        if (route.method != "GET")
            QVERIFY2(bodies().contains(routeName(route)),
                qPrintable(u"%1: add its body's members to the table"_s.arg(routeName(route))));
    }
}

void TestServiceInput::malformedBody_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("alsoRefusedWith");
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        if (route.method == "GET")
            continue;
        const Body body = bodies().value(routeName(route));
        QTest::addRow("%s: not JSON", qPrintable(routeName(route)))
            << route.method << route.pattern << QByteArray(R"({"content": "sin cerrar)")
            << body.alsoRefusedWith;
        // A route that reads no body ignores a readable one.
        if (!body.members.isEmpty()) {
            QTest::addRow("%s: a JSON list", qPrintable(routeName(route)))
                << route.method << route.pattern << QByteArray("[1, 2]") << body.alsoRefusedWith;
        }
        for (const Member &member : body.members) {
            for (const auto &[what, value] : wrongValues(member)) {
                QJsonObject wrong = body.valid;
                wrong.insert(member.name, value);
                QTest::addRow(
                    "%s: %s is %s", qPrintable(routeName(route)), qPrintable(member.name), qPrintable(what))
                    << route.method << route.pattern << json(wrong) << body.alsoRefusedWith;
            }
        }
    }
}

void TestServiceInput::malformedBody()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, pattern);
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, alsoRefusedWith);
    const qint64 before = changes();
    expectRefused(call(method, fill(pattern), callerFor(pattern), body), before,
        QList {400, 413, 422} + alsoRefusedWith);
}

void TestServiceInput::badPathSegment_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("path");
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        for (const QString &name : parameters(route.pattern)) {
            for (const auto &[what, segment] : badSegments()) {
                QTest::addRow(
                    "%s: %s is %s", qPrintable(routeName(route)), qPrintable(name), qPrintable(what))
                    << route.method << route.pattern
                    << fill(route.pattern, {{name, QString::fromLatin1(segment)}});
            }
        }
    }
}

void TestServiceInput::badPathSegment()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, pattern);
    QFETCH(QByteArray, path);
    const Body body = bodies().value(QString::fromLatin1(method) + u' ' + pattern);
    const qint64 before = changes();
    const QByteArray sent = body.valid.isEmpty() ? QByteArray() : json(body.valid);
    // The object store's and the lesson videos' addresses carry a signature of their own: an
    // address the service did not sign is refused with 403 (404 when it could name no file).
    const QList<int> allowed = signsItself(pattern) ? QList {403, 404} : QList {400, 404, 422};
    // Signed as the service reads the path: Qt's HTTP server decodes escapes of unreserved
    // characters and resolves dot segments ("/a/%2E%2E" is "/"), so ".." never reaches a route.
    const QByteArray signedPath
        = QUrl::fromEncoded(path).adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded).toUtf8();
    const auto reply = m_service->send({.method = method,
        .path = path,
        .body = sent,
        .bearer = callerFor(pattern),
        .signedPath = signedPath});
    // A ".." that resolves to another readable address (a course's ".." is its organization) is
    // a request for that address, answered exactly as that one.
    const QByteArray unresolved = QUrl::fromEncoded(path).path(QUrl::FullyEncoded).toUtf8();
    if (method == "GET" && unresolved != signedPath) {
        const auto direct = call("GET", signedPath, callerFor(pattern));
        if (direct.status == 200) {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body, direct.body);
            QCOMPARE(changes(), before);
            return;
        }
    }
    // So is one that resolves to another route of the same method (a playlist entry's ".." is the
    // playlist): the caller signed that request and the gate judged it as that route's.
    if (method != "GET" && unresolved != signedPath && namesRoute(method, signedPath, pattern)) {
        QVERIFY2(reply.status >= 200 && reply.status < 500, qPrintable(QString::number(reply.status)));
        return;
    }
    // One that resolves to an address known only with other methods (a plan's ".." before "start"
    // is a reading's address, which is only read) is refused as such.
    if (unresolved != signedPath && namesOnlyOtherMethods(method, signedPath)) {
        expectRefused(reply, before, {405});
        return;
    }
    if (answersPage(pattern) && reply.header("Content-Type").startsWith("text/html")) {
        QVERIFY2(reply.status == 404 || reply.status == 410, qPrintable(QString::number(reply.status)));
        QCOMPARE(changes(), before);
        return;
    }
    // (A segment with a NUL names no address at all: 404 from the router.)
    if (answersNullForNothing(pattern) && reply.status != 404) {
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray(R"({"data":null})"));
        QCOMPARE(changes(), before);
        return;
    }
    expectRefused(reply, before, allowed);
}

void TestServiceInput::everyQueryRouteExists()
{
    QStringList names;
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes())
        names.append(routeName(route));
    for (auto it = queries().cbegin(); it != queries().cend(); ++it)
        QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
}

void TestServiceInput::badQueryValue_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("path");
    for (auto it = queries().cbegin(); it != queries().cend(); ++it) {
        const QString pattern = it.key().section(u' ', 1);
        for (const QueryKey &key : it.value()) {
            for (const auto &[what, value] : badQueryValues()) {
                QByteArray query;
                for (const QueryKey &other : it.value()) {
                    query += (query.isEmpty() ? "?" : "&") + other.name.toUtf8() + '='
                        + (other.name == key.name ? value : QUrl::toPercentEncoding(other.valid));
                }
                QTest::addRow("%s: %s is %s", qPrintable(it.key()), qPrintable(key.name), qPrintable(what))
                    << pattern << fill(pattern) + query;
            }
        }
    }
}

void TestServiceInput::badQueryValue()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, path);
    const qint64 before = changes();
    const QList<int> allowed = signsItself(pattern) ? QList {403, 404} : QList {400, 404, 422};
    expectRefused(call("GET", path, callerFor(pattern)), before, allowed);
}

QTEST_GUILESS_MAIN(TestServiceInput)
#include "tst_service_input.moc"
