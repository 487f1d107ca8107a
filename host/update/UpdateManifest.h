#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace marevo::update {

// A newer release offered by the manifest, with the download for this platform.
struct UpdateFound
{
    QString currentVersion; // the running version, as given
    QString version; // the manifest's version, as written there
    QString date; // pub_date, may be empty
    QString body; // notes, may be empty
    QByteArray rawJson; // the manifest exactly as received
    QUrl url; // absolute https
    QString signature; // base64 of the .minisig file text, checked later by Minisign
};

// Reads a manifest:
//   {"version": "1.0.4", "notes": "...", "pub_date": "...",
//    "platforms": {"<key>": {"url": "https://...", "signature": "..."}, ...}}
// or, for a single platform, "url" and "signature" at the top level instead of "platforms".
// Returns the update when the manifest's version is higher than runningVersion. Returns nothing with
// *error empty when there is no newer version, and nothing with *error set when the manifest is
// unusable (bad JSON or version, no entry for any of platformKeys, a missing or non-https url, an
// empty signature). With "platforms", the first of platformKeys present is used.
std::optional<UpdateFound> findUpdate(const QByteArray &manifestJson, const QString &runningVersion,
    const QStringList &platformKeys, QString *error);

// The manifest keys this build accepts, most specific first.
QStringList platformKeys();

} // namespace marevo::update
