// The object-store form answer, read in text order: any bytes from the network.
#include "FuzzCheck.h"
#include "OrderedJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto members
        = marevo::client::orderedMembers(json, {QStringLiteral("data"), QStringLiteral("fields")});
    if (!members)
        return 0;
    // What the order-keeping reader finds is what the JSON parser finds, member for member.
    const QJsonObject fields
        = QJsonDocument::fromJson(json).object().value(u"data").toObject().value(u"fields").toObject();
    QStringList keys;
    for (const auto &member : *members) {
        FUZZ_CHECK(fields.contains(member.first));
        keys.append(member.first);
    }
    keys.removeDuplicates();
    FUZZ_CHECK(keys.size() == fields.size());
    return 0;
}
