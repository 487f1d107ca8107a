#pragma once

// Header only: the test that includes it links the client and shell libraries.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "QueryCache.h"
#include "WebSocketContext.h"

#include <QStandardPaths>
#include <memory>

namespace marevo::test {

// The client singletons pointed at a fresh FakeService for one test: empty query cache, quick
// retries, no live channel unless a test asks for one; signed out again at the end.
class ClientSession
{
public:
    ClientSession()
        : service(std::make_unique<FakeService>())
    {
        QStandardPaths::setTestModeEnabled(true);
        service->on("POST", "/api/auth/logout", {FakeService::json(204, {})});
        ApiClient::instance()->configure(service->baseUrl(), "k");
        QueryCache::instance()->clear();
        QueryCache::instance()->setRetryDelay(10);
        WebSocketContext::instance()->setScheduler([](int, std::function<void()>) {});
    }
    ~ClientSession()
    {
        WebSocketContext::instance()->disconnectNow();
        try {
            await(AuthContext::instance()->signOut());
        } catch (...) {
        }
    }

    // Signs in as Ana Ruiz (user u1) through the scripted login answer.
    void signIn()
    {
        service->on("POST", "/api/auth/login",
            {FakeService::json(200,
                R"({"data":{"accessToken":"a-1","refreshToken":"r-1","user":{"id":"u1","firstName":"Ana","lastName":"Ruiz","email":"ana@iglesia.mx"}}})")});
        await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
    }

    std::unique_ptr<FakeService> service;
};

} // namespace marevo::test
