// Addresses from outside (a start path on the command line, marevo:// links in e-mails, links in
// rich text): locations, route patterns and the query schemas of the route table.
#include "FuzzCheck.h"
#include "RouteMatcher.h"

#include <QString>
#include <cmath>
#include <cstdint>

using namespace marevo::routing;

namespace {

const QString kPatterns[] = {QStringLiteral("/bible/$bookId/$chapter"),
    QStringLiteral("/organizations/$orgId/worship/songs/$songId"), QStringLiteral("/reset-password/$token"),
    QStringLiteral("/")};

// The reader's and the articles' query schemas, as the route table holds them.
const QList<SearchParam> kSchema {{QStringLiteral("book"), SearchParam::Text, {}},
    {QStringLiteral("ch"), SearchParam::Number, {}}, {QStringLiteral("v"), SearchParam::Number, {}},
    {QStringLiteral("verse"), SearchParam::Number, {}}, {QStringLiteral("q"), SearchParam::Text, QString()}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString href = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Location location = parseLocation(href);
    // Normalised: one leading "/", no empty segment, no trailing "/" but for the root.
    FUZZ_CHECK(location.path.startsWith(u'/'));
    FUZZ_CHECK(!location.path.contains(QStringLiteral("//")));
    FUZZ_CHECK(location.path == u"/" || !location.path.endsWith(u'/'));
    // Normalising again changes nothing.
    FUZZ_CHECK(parseLocation(location.path).path == location.path);

    for (const QString &pattern : kPatterns) {
        if (const auto params = matchPattern(pattern, location.path)) {
            for (auto it = params->cbegin(); it != params->cend(); ++it)
                FUZZ_CHECK(pattern.contains(u'$' + it.key()));
        }
    }

    // A number parameter comes out as a finite number, or the whole query is refused with a text.
    QString error;
    const QVariantMap search = validateSearch(kSchema, location.search, &error);
    if (error.isEmpty()) {
        for (const SearchParam &param : kSchema) {
            if (param.type == SearchParam::Number && search.contains(param.name))
                FUZZ_CHECK(std::isfinite(search.value(param.name).toDouble()));
        }
    }
    return 0;
}
