#pragma once

#include <QByteArray>
#include <QString>

namespace marevo::update {

struct VerifyResult
{
    bool ok = false;
    QString error; // English, for logs; empty when ok
    QString trustedComment; // set only when ok
};

// Checks a minisign signature.
// signatureBase64: base64 of the whole .minisig file text (untrusted comment, signature line,
//   trusted comment, global signature). Both the prehashed "ED" (BLAKE2b-512) and the legacy "Ed"
//   algorithms are accepted.
// publicKeyBase64: base64 of the whole public-key file text, or the key line of that file alone.
// Refuses, in this order: malformed input (bad base64, wrong lengths, extra or missing lines,
// unknown algorithm), a key id other than the key's, an invalid signature of the data, an invalid
// signature of the trusted comment.
VerifyResult verifyData(
    const QByteArray &data, const QString &signatureBase64, const QString &publicKeyBase64);

// The same for a file, read in blocks. Legacy "Ed" signatures need the whole file in memory, so
// they are refused for files over legacyLimit.
VerifyResult verifyFile(const QString &path, const QString &signatureBase64, const QString &publicKeyBase64);

inline constexpr qint64 legacyLimit = qint64(512) * 1024 * 1024;

} // namespace marevo::update
