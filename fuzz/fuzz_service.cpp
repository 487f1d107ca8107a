// What the local service reads from the network: multipart upload bodies, request signatures, and
// whole requests (method, path, body) through the in-process router of a service with the demo
// world. A request may be refused in any way but a 500, and nothing may crash.
#include "FuzzCheck.h"

#include "auth/PasswordHasher.h"
#include "core/ApiRequest.h"
#include "core/ApiResponse.h"
#include "core/ApiRouter.h"
#include "core/RequestSignature.h"
#include "core/ServiceConfig.h"
#include "core/ServiceCore.h"
#include "storage/MultipartBody.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

namespace {

// State shared by every input of the run: the temporary data folder, the running service, a
// logged-in token and the router's route list.
struct Service
{
    QTemporaryDir data;
    std::unique_ptr<ServiceCore> core;
    QByteArray token; // a demo member's access token
    QList<ApiRouter::RouteInfo> routes;
};

Service &service()
{
    // Built once, on the first input; the application object and the Service are never deleted, so
    // the service stays up across all inputs.
    static Service *s = [] {
        static int argc = 1;
        static char name[] = "fuzz_service";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        auto *s = new Service;
        // The service lives for the whole run; its data folder goes with the process.
        static const QString folder = s->data.path();
        std::atexit([] { QDir(folder).removeRecursively(); });
        ServiceConfig config;
        config.port = 0;
        config.dataDir = s->data.path();
        config.seedDemo = true;
        config.bibleVersions = {};
        // The lowest hashing cost keeps the login and any password routes quick under fuzzing.
        config.passwordCost = PasswordHasher::Cost::Minimal;
        config.webSocketPingIntervalMs = 0;
        s->core = std::make_unique<ServiceCore>(config);
        if (!s->core->start()) {
            std::fprintf(stderr, "service: %s\n", qPrintable(s->core->errorString()));
            std::abort();
        }
        // Logs in as the demo member straight through the router, with no socket; settled() yields
        // the finished response.
        const QByteArray body = R"({"email":"member@marevo.test","password":"marevo-demo"})";
        ApiRequest login("POST", QUrl(QStringLiteral("http://127.0.0.1/api/auth/login")),
            {{"Content-Type", "application/json"}}, body);
        const ApiResponse answer = s->core->router().dispatch(login).settled();
        s->token = QJsonDocument::fromJson(answer.body())
                       .object()
                       .value(u"data")
                       .toObject()
                       .value(u"accessToken")
                       .toString()
                       .toUtf8();
        // Without a token, requests that send the Authorization header would test nothing, so
        // startup aborts instead.
        FUZZ_CHECK(!s->token.isEmpty());
        s->routes = s->core->router().routes();
        return s;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Service &s = service();
    FuzzedDataProvider input(data, size);
    // One value taken from the input picks the target; the rest of the input belongs to that
    // target.
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        // Multipart bodies: every part lies inside the body it was read from.
        const QByteArray type = QByteArray::fromStdString(input.ConsumeRandomLengthString(80));
        const QByteArray body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
        if (const auto form = MultipartBody::parse(type, body)) {
            for (const auto &part : form->parts()) {
                // Non-empty part data must point into the body's own buffer, so parts are views of
                // the body and never reach past its end.
                FUZZ_CHECK(part.data.isEmpty()
                    || (part.data.data() >= body.constData()
                        && part.data.data() + part.data.size() <= body.constData() + body.size()));
            }
        }
        break;
    }
    case 1: {
        // Signatures: only the right one is valid.
        const QByteArray key = "clave", method = "POST", path = "/api/organizations";
        const QByteArray timestamp = QByteArray::fromStdString(input.ConsumeRandomLengthString(20));
        const QByteArray signature = QByteArray::fromStdString(input.ConsumeRandomLengthString(80));
        const QByteArray body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
        // Key, method and path are fixed, and the last argument is a fixed value, so a given input
        // always gets the same verdict.
        const auto result
            = RequestSignature::verify(key, timestamp, signature, method, path, body, 1'800'000'000'000);
        if (result == RequestSignature::Result::Valid)
            FUZZ_CHECK(signature.toLower() == RequestSignature::sign(key, timestamp, method, path, body));
        break;
    }
    default: {
        // Whole requests: a registered route with fuzzed parameters, or a fuzzed path.
        QByteArray method;
        QString path;
        // The guard is needed because an empty list would give the range 0 to -1.
        if (!s.routes.isEmpty() && input.ConsumeBool()) {
            const auto &route = s.routes.at(input.ConsumeIntegralInRange<int>(0, int(s.routes.size()) - 1));
            method = route.method;
            QStringList segments = route.pattern.split(u'/');
            for (QString &segment : segments) {
                // Placeholder segments such as "{id}" in "/api/organizations/{id}" become fuzzed
                // text, which may itself hold "/" or "?" and so reach other paths.
                if (segment.startsWith(u'{'))
                    segment = QString::fromStdString(input.ConsumeRandomLengthString(24));
            }
            path = segments.join(u'/');
        } else {
            static const char *kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
            method = kMethods[input.ConsumeIntegralInRange(0, 4)];
            path = QStringLiteral("/api/") + QString::fromStdString(input.ConsumeRandomLengthString(60));
        }
        ApiRequest::Headers headers {{"Content-Type", "application/json"}};
        if (input.ConsumeBool())
            headers.append({"Authorization", "Bearer " + s.token});
        const QByteArray body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
        const QUrl url(QStringLiteral("http://127.0.0.1") + path);
        // A path that makes no valid URL is dropped, since it cannot form a request.
        if (!url.isValid())
            break;
        ApiRequest request(method, url, headers, body);
        const ApiResponse answer = s.core->router().dispatch(request).settled();
        // Any status of 500 or above aborts after printing the method, path, status and the first
        // 300 bytes of the body, so libFuzzer keeps that input.
        if (answer.status() >= 500) {
            std::fprintf(stderr, "%s %s -> %d %s\n", method.constData(), qPrintable(path), answer.status(),
                answer.body().left(300).constData());
            std::abort();
        }
        break;
    }
    }
    return 0;
}
