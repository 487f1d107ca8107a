#pragma once

#include "ApiResponse.h"

#include <QString>
#include <optional>

// The checks only a handler can make, after the router has checked the route's access: that a
// record of the path (a conversation, a file, an attempt) is there and belongs to the caller.
// One helper, so every handler answers them the same way.
namespace Ownership {

// None when the record was found and is the caller's. Otherwise 404 `notFound` when it is not
// there, or when it is someone else's and `notOwned` is empty (its existence is not the caller's
// business); 403 `notOwned` when the caller may know it exists.
inline std::optional<ApiResponse> require(
    bool found, bool owned, const QString &notFound, const QString &notOwned = {})
{
    if (!found || (!owned && notOwned.isEmpty()))
        return ApiResponse::error(404, notFound);
    if (!owned)
        return ApiResponse::error(403, notOwned);
    return std::nullopt;
}

} // namespace Ownership
