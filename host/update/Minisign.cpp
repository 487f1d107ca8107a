/*
 * Verifies minisign Ed25519 signatures through libsodium, over data in memory or over a file. Both
 * entry points share the verify template, which initialises libsodium, parses the public key and
 * the four-line signature file, and checks that the key ids match. A callback then supplies the
 * signed message: the BLAKE2b-512 digest for prehashed signatures, or the raw bytes for legacy
 * ones. verify checks the signature over that message, then the global signature over the
 * signature plus the trusted comment. It fills a VerifyResult whose error names the first step
 * that failed.
 */
#include "Minisign.h"

#include <QFile>
#include <QList>

#include <sodium.h>

#include <array>
#include <optional>

namespace marevo::update {

namespace {

// A decoded key or signature line is laid out as two algorithm bytes, then keyIdBytes of key id,
// then the key or the signature.
constexpr qsizetype keyIdBytes = 8;
constexpr qsizetype publicKeyBytes = crypto_sign_PUBLICKEYBYTES; // 32
constexpr qsizetype signatureBytes = crypto_sign_BYTES; // 64
constexpr qsizetype hashBytes = crypto_generichash_blake2b_BYTES_MAX; // 64
// No real signature file comes near this; refusing early bounds the work done on hostile input.
constexpr qsizetype maxSignatureText = 64 * 1024;

static_assert(publicKeyBytes == 32 && signatureBytes == 64 && hashBytes == 64);

const QByteArray untrustedPrefix = QByteArrayLiteral("untrusted comment: ");
const QByteArray trustedPrefix = QByteArrayLiteral("trusted comment: ");

// Prehashed is the "ED" tag and signs a BLAKE2b-512 digest; Legacy is "Ed" and signs the bytes
// directly.
enum class Algorithm { Prehashed, Legacy };

struct PublicKey
{
    QByteArray keyId;
    QByteArray key;
};

// The parsed fields of a .minisig file; globalSignature covers signature followed by
// trustedComment.
struct Signature
{
    Algorithm algorithm = Algorithm::Prehashed;
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment;
    QByteArray globalSignature;
};

bool sodiumReady()
{
    // Function-local static: initialised once, safely, whichever thread gets here first.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Canonical standard base64 only: decoding then encoding again must give the same text, which
// rules out stray characters, missing padding and non-zero trailing bits.
std::optional<QByteArray> decodeBase64(const QByteArray &text)
{
    // Empty text is refused up front, because it would otherwise round-trip as valid and decode to
    // nothing.
    if (text.isEmpty())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding and comparing catches input that decoding alone accepts. Example: "QQ==" decodes
    // to "A" and re-encodes identically, while "QR==" decodes to the same byte but re-encodes as
    // "QQ==", so it is refused.
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray trimOuter(const QString &text)
{
    // Only outer whitespace is dropped. Callers discard the result when isAscii fails on the
    // original, so no lossy conversion is ever used.
    return text.trimmed().toLatin1();
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Splits file text into lines ending in "\n" or "\r\n". The text must end with exactly the given
// number of lines: one final line break is allowed, nothing after it.
std::optional<QList<QByteArray>> splitLines(const QByteArray &text, qsizetype count)
{
    // split leaves an empty last part after a final line break. "a\nb\n" gives three parts, and
    // with count 2 the empty one is dropped; "a\nb\n\n" gives four parts and is refused.
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() == count + 1 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != count)
        return std::nullopt;
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Once one trailing \r is removed, any other \r is a bare carriage return inside the line,
        // and the line is refused.
        if (line.contains('\r'))
            return std::nullopt;
    }
    return lines;
}

std::optional<PublicKey> decodeKeyLine(const QByteArray &line)
{
    const auto raw = decodeBase64(line);
    // A key line must decode to exactly 42 bytes: "Ed", an 8-byte key id and a 32-byte key. Any
    // other length or tag is refused.
    if (!raw || raw->size() != 2 + keyIdBytes + publicKeyBytes || !raw->startsWith("Ed"))
        return std::nullopt;
    return PublicKey {raw->mid(2, keyIdBytes), raw->mid(2 + keyIdBytes)};
}

std::optional<PublicKey> parsePublicKey(const QString &input, QString *error)
{
    const QByteArray text = trimOuter(input);
    // isAscii runs on the untrimmed input, so non-ASCII characters anywhere are refused, including
    // around the text.
    if (!isAscii(input) || text.size() > maxSignatureText) {
        *error = QStringLiteral("public key is not base64");
        return std::nullopt;
    }
    // The key line alone.
    if (auto key = decodeKeyLine(text))
        return key;
    // The whole file: untrusted comment, then the key line.
    const auto file = decodeBase64(text);
    if (!file) {
        *error = QStringLiteral("public key is not base64");
        return std::nullopt;
    }
    const auto lines = splitLines(*file, 2);
    // The first line must start with the untrusted-comment prefix; the comment's own text is not
    // checked.
    if (!lines || !lines->at(0).startsWith(untrustedPrefix)) {
        *error = QStringLiteral("public key file is malformed");
        return std::nullopt;
    }
    auto key = decodeKeyLine(lines->at(1));
    if (!key)
        *error = QStringLiteral("public key is malformed or not an Ed25519 key");
    return key;
}

std::optional<Signature> parseSignature(const QString &input, QString *error)
{
    const QByteArray text = trimOuter(input);
    if (!isAscii(input) || text.size() > maxSignatureText) {
        *error = QStringLiteral("signature is not base64");
        return std::nullopt;
    }
    const auto file = decodeBase64(text);
    if (!file) {
        *error = QStringLiteral("signature is not base64");
        return std::nullopt;
    }
    // The four lines are: untrusted comment, signature line, trusted comment, global signature.
    const auto lines = splitLines(*file, 4);
    if (!lines || !lines->at(0).startsWith(untrustedPrefix) || !lines->at(2).startsWith(trustedPrefix)) {
        *error = QStringLiteral("signature file is malformed");
        return std::nullopt;
    }
    const auto sigLine = decodeBase64(lines->at(1));
    // The signature line must decode to 2 + 8 + 64 = 74 bytes: algorithm tag, key id and
    // signature.
    if (!sigLine || sigLine->size() != 2 + keyIdBytes + signatureBytes) {
        *error = QStringLiteral("signature line is malformed");
        return std::nullopt;
    }
    Signature s;
    const QByteArray algorithm = sigLine->first(2);
    // The tag is case-sensitive; "ED" and "Ed" are the only values accepted.
    if (algorithm == "ED") {
        s.algorithm = Algorithm::Prehashed;
    } else if (algorithm == "Ed") {
        s.algorithm = Algorithm::Legacy;
    } else {
        *error = QStringLiteral("unknown signature algorithm");
        return std::nullopt;
    }
    s.keyId = sigLine->mid(2, keyIdBytes);
    s.signature = sigLine->mid(2 + keyIdBytes);
    // The trusted comment is kept as raw bytes without its prefix, because the global signature
    // covers exactly these bytes.
    s.trustedComment = lines->at(2).mid(trustedPrefix.size());
    const auto global = decodeBase64(lines->at(3));
    if (!global || global->size() != signatureBytes) {
        *error = QStringLiteral("trusted comment signature is malformed");
        return std::nullopt;
    }
    s.globalSignature = *global;
    return s;
}

bool verifyDetached(const QByteArray &signature, const QByteArray &message, const QByteArray &key)
{
    // libsodium returns 0 only for a valid signature. Lengths were checked during parsing, so the
    // signature is 64 bytes and the key is 32 bytes.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
               reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
}

// The checks shared by data and files. hashOrData yields what the signature covers: the BLAKE2b-512
// digest for "ED", the data itself for "Ed"; it sets *error and returns nothing on failure.
template<typename Produce>
VerifyResult verify(const QString &signatureBase64, const QString &publicKeyBase64, Produce &&hashOrData)
{
    VerifyResult result;
    // Every later step calls libsodium, so a failed initialisation stops verification here.
    if (!sodiumReady()) {
        result.error = QStringLiteral("cryptography library failed to initialise");
        return result;
    }
    const auto key = parsePublicKey(publicKeyBase64, &result.error);
    if (!key)
        return result;
    const auto sig = parseSignature(signatureBase64, &result.error);
    if (!sig)
        return result;
    // The key ids are compared before any hashing, so a signature made with another key fails
    // without the file being read.
    if (sig->keyId != key->keyId) {
        result.error = QStringLiteral("signature was made with another key (key id mismatch)");
        return result;
    }
    // The callback runs only after the key and signature have parsed and matched; the algorithm
    // passed in decides which message it produces.
    const std::optional<QByteArray> message = hashOrData(sig->algorithm, &result.error);
    if (!message)
        return result;
    if (!verifyDetached(sig->signature, *message, key->key)) {
        result.error = QStringLiteral("signature does not match the data");
        return result;
    }
    // The global signature covers the data signature followed by the trusted comment bytes, which
    // ties the comment to this signature.
    if (!verifyDetached(sig->globalSignature, sig->signature + sig->trustedComment, key->key)) {
        result.error = QStringLiteral("trusted comment signature is invalid");
        return result;
    }
    result.ok = true;
    // trustedComment is set only on success, and the comment bytes are read as UTF-8.
    result.trustedComment = QString::fromUtf8(sig->trustedComment);
    return result;
}

// Streaming unkeyed BLAKE2b-512; final() is called once, after all update calls.
class Blake2b
{
public:
    Blake2b() { crypto_generichash_blake2b_init(&m_state, nullptr, 0, hashBytes); }
    void update(const char *data, qsizetype size)
    {
        crypto_generichash_blake2b_update(
            &m_state, reinterpret_cast<const unsigned char *>(data), quint64(size));
    }
    QByteArray final()
    {
        QByteArray out(hashBytes, Qt::Uninitialized);
        crypto_generichash_blake2b_final(&m_state, reinterpret_cast<unsigned char *>(out.data()), hashBytes);
        return out;
    }

private:
    crypto_generichash_blake2b_state m_state;
};

} // namespace

VerifyResult verifyData(
    const QByteArray &data, const QString &signatureBase64, const QString &publicKeyBase64)
{
    return verify(
        signatureBase64, publicKeyBase64, [&](Algorithm algorithm, QString *) -> std::optional<QByteArray> {
            // Legacy signatures sign the data itself; prehashed ones sign its 64-byte digest.
            if (algorithm == Algorithm::Legacy)
                return data;
            Blake2b hash;
            hash.update(data.constData(), data.size());
            return hash.final();
        });
}

VerifyResult verifyFile(const QString &path, const QString &signatureBase64, const QString &publicKeyBase64)
{
    return verify(signatureBase64, publicKeyBase64,
        [&](Algorithm algorithm, QString *error) -> std::optional<QByteArray> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
                return std::nullopt;
            }
            if (algorithm == Algorithm::Legacy) {
                // The size limit is checked before any reading, because legacy mode holds the
                // whole file in memory.
                if (file.size() > legacyLimit) {
                    *error = QStringLiteral("file too large for a legacy signature");
                    return std::nullopt;
                }
                const qint64 size = file.size();
                QByteArray all = file.read(size);
                // A short read, or more bytes than the size said, means the file is changing.
                char extra;
                // A one-byte read after size bytes must return 0, meaning end of file; any other
                // result means the file grew or shrank while it was being read.
                if (all.size() != size || file.read(&extra, 1) != 0) {
                    *error = QStringLiteral("cannot read %1 consistently").arg(path);
                    return std::nullopt;
                }
                return all;
            }
            Blake2b hash;
            // Prehashed files are read in 64 KiB blocks, so memory use stays constant whatever the
            // file size.
            std::array<char, 64 * 1024> block;
            for (;;) {
                const qint64 n = file.read(block.data(), qint64(block.size()));
                // A negative count is a read error, and 0 is end of file.
                if (n < 0) {
                    *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
                    return std::nullopt;
                }
                if (n == 0)
                    break;
                hash.update(block.data(), n);
            }
            return hash.final();
        });
}

} // namespace marevo::update
