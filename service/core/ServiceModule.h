#pragma once

#include "ApiRouter.h"
#include "ServiceContext.h"

#include <QString>

class SeedContext;

// One domain of the service (auth, chat, bible, ...): its routes, its stores, its schema and its
// part of the demo world. The schema is the numbered SQL files in the Qt resource folder
// ":/service/<name>/migrations" (the domain's own migrations/ folder), applied in the order of
// the module list; ServiceModules lists every module.
class ServiceModule
{
public:
    virtual ~ServiceModule() = default;

    // The domain's folder name; also names its migrations and their records.
    virtual QString name() const = 0;
    // Creates the module's stores and registers its routes. `context` outlives the module.
    virtual void install(ApiRouter &router, const ServiceContext &context) = 0;
    // Adds the module's demo data; modules seed in list order, inside one transaction.
    virtual void seed(SeedContext &) { }

protected:
    // A route handler that calls one of the module's own member functions.
    template<typename Module> ApiRouter::Handler handler(ApiResponse (Module::*method)(ApiRequest &))
    {
        auto *self = static_cast<Module *>(this);
        return [self, method](ApiRequest &request) { return (self->*method)(request); };
    }
};
