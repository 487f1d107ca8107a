#pragma once

#include "ServiceModule.h"

#include <memory>
#include <vector>

// The service's domains, in the order their migrations run and their demo data is loaded (a
// domain comes after the ones its tables refer to).
namespace ServiceModules {
std::vector<std::unique_ptr<ServiceModule>> create();
} // namespace ServiceModules
