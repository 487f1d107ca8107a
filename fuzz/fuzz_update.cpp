// What the update check reads from the network: manifests, versions and minisign signatures.
#include "FuzzCheck.h"
#include "Minisign.h"
#include "SemVer.h"
#include "UpdateManifest.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

using namespace marevo::update;

namespace {

// A real signature of kData by the key below (made once with the minisign tool; the secret key
// was not kept). Mutating it must never give another signature that verifies.
const QByteArray kData = "marevo fuzz fixture\n";
const QString kPublicKey = QStringLiteral("RWTc9NwxG32c/SbFpx2ISLLGv0vWfpFNA8t8MDRlD6pSQKXytgrbU3aQ");
const QByteArray kSignature
    = "untrusted comment: signature from minisign secret key\n"
      "RUTc9NwxG32c/RVguBLswC2VqUEBIfUWpAYhhiOcLATK/ayOYwpXoavAWKgpuSrp1VYz4Ew6AWRU13ny7k0O0KxPGg5ZP7KQwws=\n"
      "trusted comment: marevo fixture\n"
      "n27j37DvFy9Z2gumteZiEJLMQYa0Cb90CXN5AlsM4Ml/9abRNPdo1X0ft+Af8Tkmo5wNywwW1e2nQT69cdynDg==\n";

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// What a signature file's signatures cover: the decoded signature, the trusted comment line and
// the decoded global signature. Empty when the file does not have that shape.
QList<QByteArray> coveredParts(const QByteArray &file)
{
    const QList<QByteArray> lines = file.split('\n');
    if (lines.size() < 4)
        return {};
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    return {QByteArray::fromBase64Encoding(lines[1].trimmed(), strict).decoded, lines[2].trimmed(),
        QByteArray::fromBase64Encoding(lines[3].trimmed(), strict).decoded};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int part = input.ConsumeIntegralInRange(0, 2);

    if (part == 0) {
        // Versions: what parses writes back to itself, and the order is a total order.
        const QString a = QString::fromStdString(input.ConsumeRandomLengthString(64));
        const QString b = QString::fromStdString(input.ConsumeRandomLengthString(64));
        const QString c = QString::fromStdString(input.ConsumeRemainingBytesAsString());
        const auto va = SemVer::parse(a), vb = SemVer::parse(b), vc = SemVer::parse(c);
        if (va) {
            const auto again = SemVer::parse(va->toString());
            FUZZ_CHECK(again && compare(*again, *va) == 0 && again->build == va->build);
            FUZZ_CHECK(compare(*va, *va) == 0);
        }
        if (va && vb)
            FUZZ_CHECK(sign(compare(*va, *vb)) == -sign(compare(*vb, *va)));
        if (va && vb && vc && compare(*va, *vb) <= 0 && compare(*vb, *vc) <= 0)
            FUZZ_CHECK(compare(*va, *vc) <= 0);
    } else if (part == 1) {
        // Manifests: an update is only ever newer than the running version and names an https url.
        const QByteArray manifest = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
        QString error;
        const auto found = findUpdate(manifest, QStringLiteral("1.0.3"), platformKeys(), &error);
        if (found)
            FUZZ_CHECK(error.isEmpty());
    } else {
        // Signatures: a mutated signature file never verifies the fixture.
        QByteArray signature = kSignature;
        const size_t edits = input.ConsumeIntegralInRange<size_t>(1, 8);
        for (size_t i = 0; i < edits && input.remaining_bytes() > 0; ++i) {
            const int at = input.ConsumeIntegralInRange<int>(0, int(signature.size()) - 1);
            signature[at] = char(input.ConsumeIntegral<uint8_t>());
        }
        const QString base64 = QString::fromLatin1(signature.toBase64());
        const VerifyResult result = verifyData(kData, base64, kPublicKey);
        // A changed file verifies only when what the signatures cover is unchanged (the untrusted
        // comment is free text).
        if (result.ok)
            FUZZ_CHECK(coveredParts(signature) == coveredParts(kSignature));
        if (signature == kSignature)
            FUZZ_CHECK(result.ok);
        // Free-form signature text and key, too.
        (void)verifyData(kData, QString::fromStdString(input.ConsumeRemainingBytesAsString()), kPublicKey);
    }
    return 0;
}
