/*
 * Builds the default list of domain modules, one instance each, in the order that ServiceCore
 * passes to the migrations and to the demo seed.
 */
#include "ServiceModules.h"

#include "admin/AdminModule.h"
#include "ai/AiModule.h"
#include "auth/AuthModule.h"
#include "bible/BibleModule.h"
#include "chat/ChatModule.h"
#include "devotionals/DevotionalsModule.h"
#include "organizations/OrganizationsModule.h"
#include "seminary/SeminaryModule.h"
#include "storage/StorageModule.h"
#include "users/UsersModule.h"
#include "worship/WorshipModule.h"

namespace ServiceModules {

std::vector<std::unique_ptr<ServiceModule>> create()
{
    // The order matters: Migrations runs core first and then these domains in this order, so a
    // domain listed before one whose tables it refers to would fail to migrate.
    std::vector<std::unique_ptr<ServiceModule>> modules;
    modules.push_back(std::make_unique<AuthModule>());
    modules.push_back(std::make_unique<UsersModule>());
    modules.push_back(std::make_unique<AdminModule>());
    modules.push_back(std::make_unique<StorageModule>());
    modules.push_back(std::make_unique<OrganizationsModule>());
    modules.push_back(std::make_unique<ChatModule>());
    modules.push_back(std::make_unique<BibleModule>());
    modules.push_back(std::make_unique<SeminaryModule>());
    modules.push_back(std::make_unique<DevotionalsModule>());
    modules.push_back(std::make_unique<AiModule>());
    modules.push_back(std::make_unique<WorshipModule>());
    return modules;
}

} // namespace ServiceModules
