#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

namespace marevo::client {

using OrderedMembers = QList<QPair<QString, QJsonValue>>;

// The members of the object found by following `path` (object keys) from the root of a JSON text,
// in the order they stand in the text. QJsonObject sorts its keys, which loses that order.
// Returns nothing when the text is not JSON or the path does not lead to an object.
std::optional<OrderedMembers> orderedMembers(const QByteArray &json, const QStringList &path);

} // namespace marevo::client
