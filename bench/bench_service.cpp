// Requests per second of the local service on loopback, for signed requests of a signed-in
// user: a cheap authenticated GET (a download address) and the session restore (POST refresh
// with a bearer token and no body, which rotates the session's tokens). The service runs
// in-process on its own thread, as it would in its own process; the client signs every request.
// Then the same GET through the desktop client's ApiClient, to show what the client adds per
// request (signing, headers, judging the answer, parsing the envelope).
// Last, load: 50 clients, each with its own connection and one request at a time, for 30 s
// (BENCH_LOAD_SECONDS) on the reads the screens use most and some writes; then the same while a
// Bible import runs on a worker thread with its own database connection, importing a version
// and removing it again in a loop.
#include "ApiClient.h"
#include "RequestSigner.h"
#include "SessionTokens.h"
#include "auth/TokenStore.h"
#include "bible/BibleSeed.h"
#include "core/RequestSignature.h"
#include "core/ServiceContext.h"
#include "core/ServiceCore.h"
#include "db/Database.h"
#include "seed/SeedContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
// The service is configured with this key, and every request from Client and from ApiClient is
// signed with it.
const QByteArray signingKey = "clave-de-rendimiento";

// Each Client owns its own QNetworkAccessManager and so its own connections. The load test gives
// each of its 50 clients one.
class Client
{
public:
    explicit Client(const QString &base)
        : m_base(base)
    {
    }

    // Signs the method, the path without its query, the body and a millisecond timestamp; for
    // "/api/storage/download-url?fileKey=x" the signed path is "/api/storage/download-url". A
    // bearer is sent only when non-empty, and a JSON content type only with a body. The caller
    // owns the reply.
    QNetworkReply *send(const QByteArray &method, const QByteArray &path, const QByteArray &bearer,
        const QByteArray &body = {})
    {
        QNetworkRequest request(QUrl(m_base + QString::fromLatin1(path)));
        const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        request.setRawHeader("X-Client-Type", "desktop");
        request.setRawHeader("X-App-Timestamp", timestamp);
        request.setRawHeader("X-App-Signature",
            RequestSignature::sign(signingKey, timestamp, method, path.split('?').first(), body));
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return m_network.sendCustomRequest(request, method, body);
    }

    // This exposes the manager for the multipart upload, which is not a signed JSON request.
    QNetworkAccessManager &network() { return m_network; }

private:
    QString m_base;
    QNetworkAccessManager m_network;
};

// Blocks in a nested loop until the reply finishes, skipping the loop when it has already finished
// because finished would not fire again. It optionally reports the HTTP status, returns the body
// and schedules the reply's deletion.
QByteArray wait(QNetworkReply *reply, int *status = nullptr)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

struct Result
{
    double perSecond = 0;
    double medianMs = 0;
    double p99Ms = 0;
    int failures = 0;
};

// Keeps `inFlight` requests going until `total` have finished.
Result run(int total, int inFlight, const std::function<QNetworkReply *()> &start)
{
    QList<double> latencies;
    latencies.reserve(total);
    int started = 0;
    int failures = 0;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::function<void()> launch = [&] {
        if (started >= total)
            return;
        ++started;
        const qint64 began = clock.nsecsElapsed();
        QNetworkReply *reply = start();
        // reply and began are captured by value because each launch has its own. Everything else
        // is shared by reference with run's locals.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, began] {
            latencies.append((clock.nsecsElapsed() - began) / 1e6);
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                ++failures;
            reply->deleteLater();
            if (latencies.size() == total)
                loop.quit();
            else
                launch();
        });
    };
    for (int i = 0; i < inFlight; ++i)
        launch();
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::sort(latencies.begin(), latencies.end());
    return {total / seconds, latencies.at(latencies.size() / 2), latencies.at(int(latencies.size() * 0.99)),
        failures};
}
// slowest is the largest latency truncated to whole milliseconds.
struct LoadResult
{
    int requests = 0;
    int failures = 0;
    double perSecond = 0;
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    int slowest = 0;
};

// `clients` connections, each sending one request of the mix after another for `seconds`.
LoadResult load(
    const QString &base, const QList<QByteArray> &tokens, const QString &churchId, int clients, int seconds)
{
    const QByteArray organizations = "/api/organizations";
    const QByteArray chapter = "/api/bible/books/JHN/chapters/3";
    const QByteArray conversations = "/api/organizations/" + churchId.toLatin1() + "/conversations";
    const QByteArray messages = "/api/organizations/" + churchId.toLatin1() + "/conversations/"
        + SeedContext::id(QStringLiteral("conversation/iglesia-general")).toLatin1() + "/messages";
    std::vector<std::unique_ptr<Client>> connections;
    for (int i = 0; i < clients; ++i)
        connections.push_back(std::make_unique<Client>(base));
    QList<double> latencies;
    int failures = 0;
    // Failures are grouped by key: "GET path status" for reads, and for writes the path and status
    // plus up to 120 bytes of the answer.
    QMap<QByteArray, int> failed;
    int sequence = 0;
    bool running = true;
    int inFlight = 0;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::function<void(int)> next = [&](int index) {
        if (!running)
            return;
        const QByteArray &token = tokens.at(index % tokens.size());
        // pick in [0,100) chooses the request: below 30 the organization list, below 60 the
        // chapter, below 80 conversations, below 90 an annotation PUT, otherwise a message POST.
        const quint32 pick = QRandomGenerator::global()->bounded(100);
        QNetworkReply *reply = nullptr;
        Client &client = *connections[size_t(index)];
        if (pick < 30) {
            reply = client.send("GET", organizations, token);
        } else if (pick < 60) {
            reply = client.send("GET", chapter, token);
        } else if (pick < 80) {
            reply = client.send("GET", conversations, token);
        } else if (pick < 90) {
            // The verse is fixed per client; for example, client 40 writes verse 40 % 36 + 1 = 5.
            const QByteArray verse = QByteArray::number(1 + index % 36);
            reply = client.send("PUT", chapter + "/verses/" + verse + "/annotation", token,
                R"({"content":"Nota de carga )" + QByteArray::number(++sequence) + R"("})");
        } else {
            reply = client.send("POST", messages, token,
                R"({"content":"Mensaje de carga )" + QByteArray::number(++sequence) + R"("})");
        }
        ++inFlight;
        const qint64 began = clock.nsecsElapsed();
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, began, index] {
            --inFlight;
            latencies.append((clock.nsecsElapsed() - began) / 1e6);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status >= 300) {
                ++failures;
                failed[reply->operation() == QNetworkAccessManager::GetOperation
                        ? "GET " + reply->url().path().toUtf8() + " " + QByteArray::number(status)
                        : reply->url().path().toUtf8() + " " + QByteArray::number(status) + " "
                            + reply->readAll().left(120)]++;
            }
            reply->deleteLater();
            // Once the time is up, running turns false. The next(index) call below then returns at
            // once, so only the replies already in flight drain.
            if (clock.elapsed() >= qint64(seconds) * 1000)
                running = false;
            if (!running && inFlight == 0)
                loop.quit();
            next(index);
        });
    };
    for (int i = 0; i < clients; ++i)
        next(i);
    loop.exec();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    for (auto it = failed.cbegin(); it != failed.cend(); ++it)
        std::printf("  failed %dx: %s\n", it.value(), it.key().constData());
    std::sort(latencies.begin(), latencies.end());
    // The index int(n*q) is clamped to the last element, so q=0.99 over 1,000 latencies reads
    // index 990.
    const auto at = [&](double q) {
        return latencies.at(std::min(latencies.size() - 1, qsizetype(latencies.size() * q)));
    };
    return {int(latencies.size()), failures, latencies.size() / elapsed, at(0.5), at(0.95), at(0.99),
        int(latencies.last())};
}

void reportLoad(const char *name, const LoadResult &r)
{
    std::printf("%-34s %6d requests  %7.0f req/s  p50 %6.1f ms  p95 %6.1f ms  p99 %6.1f ms  max %5d ms  "
                "failures %d\n",
        name, r.requests, r.perSecond, r.p50, r.p95, r.p99, r.slowest, r.failures);
}

// Imports a Bible version and removes it again, over and over, on its own thread and connection,
// until told to stop; the import writes in its own short transactions, the removal one book at a
// time.
class ImportLoop : public QThread
{
public:
    ImportLoop(const QString &databasePath)
        : m_path(databasePath)
    {
    }
    std::atomic_bool stop = false;
    std::atomic_int imports = 0;
    qint64 longestMs = 0;

protected:
    void run() override
    {
        // The thread opens its own connection to the database file. If that fails, run returns and
        // imports stays 0.
        Database db(m_path);
        if (!db.open(nullptr))
            return;
        const QString version = QStringLiteral("kjv");
        while (!stop) {
            QElapsedTimer took;
            took.start();
            // Only the import is timed into longestMs. The removal that follows deletes verses one
            // book at a time and then the version row, so the next pass imports from scratch.
            SeedContext context(db, QDateTime::currentMSecsSinceEpoch(), {}, {version});
            BibleSeed::run(context, {version});
            longestMs = std::max(longestMs, took.elapsed());
            ++imports;
            QStringList books;
            for (QSqlQuery query
                 = db.exec(QStringLiteral("SELECT DISTINCT book_id FROM bible_verses WHERE version_id = ?"),
                     {version});
                 query.next();)
                books.append(query.value(0).toString());
            for (const QString &book : std::as_const(books))
                db.exec(QStringLiteral("DELETE FROM bible_verses WHERE version_id = ? AND book_id = ?"),
                    {version, book});
            db.exec(QStringLiteral("DELETE FROM bible_versions WHERE id = ?"), {version});
        }
    }

private:
    QString m_path;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // BENCH_REQUESTS sets the requests per case when it is positive; otherwise 4000.
    const int total = qEnvironmentVariableIntValue("BENCH_REQUESTS") > 0
        ? qEnvironmentVariableIntValue("BENCH_REQUESTS")
        : 4000;
    QTemporaryDir data;
    ServiceConfig config;
    // Port 0 lets the system pick a free port, and base is read back from the running core.
    config.port = 0;
    config.dataDir = data.path();
    config.signingKey = signingKey;
    config.seedDemo = true;
    config.bibleVersions = {QStringLiteral("rv1909")}; // the load mix reads a chapter

    // The service lives on its own thread: its database connection belongs to that thread.
    QThread serverThread;
    serverThread.start();
    // home lives on serverThread. Each blocking invokeMethod on it runs its lambda on that thread
    // and waits, so the core is created, used and deleted only there.
    auto *home = new QObject;
    home->moveToThread(&serverThread);
    ServiceCore *core = nullptr;
    QString base;
    QByteArray access;
    QMetaObject::invokeMethod(
        home,
        [&] {
            core = new ServiceCore(config);
            if (!core->start())
                return;
            base = core->baseUrl();
            access = core->context()
                         .tokens.startSession(SeedContext::userId(QStringLiteral("member")))
                         .accessToken.toUtf8();
        },
        Qt::BlockingQueuedConnection);
    // base stays empty when start failed, and then the core's error is printed.
    if (base.isEmpty()) {
        std::fprintf(stderr, "the service did not start: %s\n", qPrintable(core->errorString()));
        return 1;
    }

    Client client(base);
    // One stored file, so the GET has something to answer for.
    int status = 0;
    // The bench asks for an upload form, then posts its fields plus a small file to the returned
    // url. Only a 204 from that upload lets it go on.
    const QJsonObject form
        = QJsonDocument::fromJson(wait(client.send("POST", "/api/storage/upload-url", access, "{}"), &status))
              .object()
              .value(QStringLiteral("data"))
              .toObject();
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QJsonObject fields = form.value(QStringLiteral("fields")).toObject();
    for (const QString &name : QStringList {"key", "Content-Type", "expires", "policy", "signature"}) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name.toUtf8() + "\"");
        part.setBody(fields.value(name).toString().toUtf8());
        multipart->append(part);
    }
    QHttpPart file;
    file.setHeader(
        QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"bench.txt\"");
    file.setBody("bench");
    multipart->append(file);
    QNetworkReply *upload = client.network().post(
        QNetworkRequest(QUrl(form.value(QStringLiteral("url")).toString())), multipart);
    // Parenting the multipart to the reply frees it when wait() deletes the reply.
    multipart->setParent(upload);
    wait(upload, &status);
    if (status != 204) {
        std::fprintf(stderr, "the setup upload failed with status %d\n", status);
        return 1;
    }
    // The file key is percent-encoded into the query, which Client leaves out of the signature.
    const QByteArray downloadPath = "/api/storage/download-url?fileKey="
        + QUrl::toPercentEncoding(form.value(QStringLiteral("fileKey")).toString());

    const auto getAddress = [&] { return client.send("GET", downloadPath, access); };
    const auto restore = [&] { return client.send("POST", "/api/auth/refresh", access); };
    // 300 requests with 4 in flight open connections and prepare statements. Their results are
    // discarded.
    run(300, 4, getAddress); // warm-up: connections open, statements prepared

    std::printf("%d requests per case, loopback, signing on\n", total);
    const auto report = [](const char *name, int inFlight, const Result &r) {
        std::printf("%-40s %2d in flight  %8.0f req/s  median %6.2f ms  p99 %6.2f ms%s\n", name, inFlight,
            r.perSecond, r.medianMs, r.p99Ms, r.failures ? "  (failures!)" : "");
    };
    // Each case runs total requests, once with 1 in flight and once with 6.
    for (int inFlight : {1, 6}) {
        report("GET /api/storage/download-url (bearer)", inFlight, run(total, inFlight, getAddress));
        report("POST /api/auth/refresh (bearer, no body)", inFlight, run(total, inFlight, restore));
    }

    // The desktop client's cost on top of the bare request.
    ApiClient *api = ApiClient::instance();
    // ApiClient gets the same base, key and access token as the bare Client, so both send
    // equivalent requests.
    api->configure(base, signingKey);
    SessionTokens::instance()->setAccessToken(QString::fromUtf8(access));
    const QString apiPath = QString::fromLatin1(downloadPath);
    QList<double> viaClient;
    QElapsedTimer clock;
    const int clientTotal = std::min(total, 2000);
    for (int i = 0; i < clientTotal; ++i) {
        clock.start();
        bool done = false;
        QEventLoop loop;
        // Everything the coroutine needs is passed as parameters rather than captures, because the
        // coroutine frame keeps its parameters but not the temporary lambda. If the request
        // completes before returning, done is already set, and the exec below is skipped because
        // the earlier quit would not stop it.
        [](ApiClient *api, QString path, bool &done, QEventLoop &loop) -> QCoro::Task<> {
            co_await api->get(path);
            done = true;
            loop.quit();
        }(api, apiPath, done, loop);
        if (!done)
            loop.exec();
        viaClient.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(viaClient.begin(), viaClient.end());
    // The same number of bare requests, one at a time, gives the median that the ApiClient median
    // is compared against.
    const Result bare = run(clientTotal, 1, getAddress);
    std::printf("%-40s  1 in flight  median %6.3f ms via ApiClient, %6.3f ms bare: the client adds %.3f ms\n",
        "GET /api/storage/download-url", viaClient.at(viaClient.size() / 2), bare.medianMs,
        viaClient.at(viaClient.size() / 2) - bare.medianMs);
    clock.start();
    const int signs = 100000;
    // Each call uses a different timestamp. The cost per request is the nanoseconds over 1000 over
    // 100000 calls, in microseconds.
    for (int i = 0; i < signs; ++i)
        marevo::client::signRequest(signingKey, "POST", "/api/organizations/o1/worship/songs?x=1",
            R"({"title":"Cuan grande es El","lyrics":"[Verso 1]\nSenor mi Dios"})", 1700000000000 + i);
    std::printf("%-40s %8.2f us per request\n", "signing alone", clock.nsecsElapsed() / 1e3 / signs);

    // Load from 50 clients of the five church roles.
    const int seconds = qEnvironmentVariableIntValue("BENCH_LOAD_SECONDS") > 0
        ? qEnvironmentVariableIntValue("BENCH_LOAD_SECONDS")
        : 30;
    QList<QByteArray> tokens;
    // One session per seeded role is started on the service thread, giving five tokens.
    QMetaObject::invokeMethod(
        home,
        [&] {
            for (const char *handle : {"admin", "manager", "contributor", "member", "viewer"})
                tokens.append(core->context()
                                  .tokens.startSession(SeedContext::userId(QString::fromLatin1(handle)))
                                  .accessToken.toUtf8());
        },
        Qt::BlockingQueuedConnection);
    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    std::printf("load: 50 clients for %d s; 30%% organization list, 30%% chapter, 20%% conversation list "
                "(with unread counts), 10%% annotation saved, 10%% message posted\n",
        seconds);
    reportLoad("mix", load(base, tokens, church, 50, seconds));
    // The importer opens marevo.sqlite in the service's data directory on its own connection,
    // alongside the service's.
    ImportLoop importer(QDir(data.path()).filePath(QStringLiteral("marevo.sqlite")));
    importer.start();
    const LoadResult during = load(base, tokens, church, 50, seconds);
    // stop is set only after the second load has finished. After wait() the counters are read with
    // the thread gone.
    importer.stop = true;
    importer.wait();
    reportLoad("mix while a Bible version imports", during);
    std::printf("%-34s %d imports, the longest %lld ms\n", "", int(importer.imports), importer.longestMs);

    // The core is deleted on its own thread, and home is deleted there later, before the thread is
    // asked to quit.
    QMetaObject::invokeMethod(
        home,
        [&] {
            delete core;
            home->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
