#pragma once

#include "InstallerCommand.h"

#include <QString>

namespace marevo::update {

enum class PackageKind { Unknown, NsisExe, Msi, Zip };

// Judged by the first bytes of the file, never by its name: "MZ" (Windows executable, the NSIS
// installer), D0 CF 11 E0 A1 B1 1A E1 (compound file, an MSI package), "PK\3\4" (zip).
PackageKind detectKind(const QString &path);

// Largest installer taken out of an update archive.
inline constexpr qint64 installerLimit = qint64(1024) * 1024 * 1024;

// Takes the one installer out of a zip update package and writes it to targetFolder/installer.exe
// or targetFolder/installer.msi (created there; the archive's own names are never used for
// writing). The whole archive is refused when any entry name is unsafe (absolute, a ".." segment,
// a backslash, a colon as in drive letters), when not exactly one entry starts with an installer
// signature, when that entry is larger than installerLimit, or when the bytes read do not match
// its recorded size.
bool extractInstaller(const QString &zipPath, const QString &targetFolder, QString *installerPath,
    InstallerKind *kind, QString *error);

// Writes the entry named exactly entryName to targetPath, with the same refusal of unsafe names;
// refuses a missing or repeated entry, a directory, and anything larger than maxBytes. targetPath
// is replaced only once the whole entry has been written.
bool extractEntry(const QString &zipPath, const QString &entryName, const QString &targetPath,
    qint64 maxBytes, QString *error);

} // namespace marevo::update
