/*
 * Inspects update packages by their leading bytes and takes single entries out of zip archives
 * with libzip. Both extractInstaller and extractEntry go through openChecked, which refuses the
 * whole archive on a bad entry count or any unsafe name before any entry is looked for. The caller
 * then picks one entry index and hands it to writeEntry. writeEntry streams through a QSaveFile,
 * so a target is replaced only once the entry has been read in full, has matched its recorded size
 * and has passed libzip's close-time check. The Archive and Entry handles close themselves, so
 * every early return releases libzip state.
 */
#include "PackageArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <array>
#include <memory>
#include <optional>

namespace marevo::update {

namespace {

const QByteArray mzMagic = QByteArrayLiteral("MZ");
// The signatures are compared as prefixes of the first bytes read. This one is the longest of the
// three, so reading its size is enough to test them all.
const QByteArray msiMagic = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
const QByteArray zipMagic = QByteArrayLiteral("PK\x03\x04");
// A real package holds a handful of files; this bounds the work spent on a hostile directory.
constexpr zip_int64_t maxEntries = 10000;

// Input shorter than a signature fails that prefix test, so an empty or tiny file reads as
// Unknown.
PackageKind kindOf(const QByteArray &head)
{
    if (head.startsWith(msiMagic))
        return PackageKind::Msi;
    if (head.startsWith(zipMagic))
        return PackageKind::Zip;
    if (head.startsWith(mzMagic))
        return PackageKind::NsisExe;
    return PackageKind::Unknown;
}

// Lets every helper report a failure while callers may pass a null error pointer to ignore the
// message.
void fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Names are only ever checked, never used to write, but an archive carrying a name meant to climb
// out of a folder was not made by our build and is refused whole.
bool safeName(const char *name)
{
    // A null name, which zip_get_name gives on failure, counts as unsafe.
    if (!name)
        return false;
    const QByteArray n(name);
    // A leading slash makes a name absolute. Windows could read a backslash as a separator and a
    // colon as part of a drive. Empty names are refused too.
    if (n.isEmpty() || n.startsWith('/') || n.contains('\\') || n.contains(':'))
        return false;
    // Only a whole ".." segment is refused. For example, "a/../b" fails here, while "a/..b" and
    // "..x" pass.
    for (const QByteArray &segment : n.split('/')) {
        if (segment == "..")
            return false;
    }
    return true;
}

struct ArchiveCloser
{
    // zip_discard closes the archive without writing anything back, which fits the read-only open.
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser
{
    // Closes an entry on any early return. writeEntry releases the entry by hand so that it can
    // see zip_fclose's result.
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Opens the archive and checks every entry's name, both as stored and as libzip presents it.
Archive openChecked(const QString &zipPath, zip_int64_t *count, QString *error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
#ifdef Q_OS_WIN
    // The wide-character path lets folders whose names fall outside the local code page still
    // open.
    zip_source_t *source
        = zip_source_win32w_create(reinterpret_cast<const wchar_t *>(zipPath.utf16()), 0, -1, &zerr);
#else
    zip_source_t *source = zip_source_file_create(QFile::encodeName(zipPath).constData(), 0, -1, &zerr);
#endif
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive when it opens it.
    // Once the open succeeds the archive owns the source. If the open fails the source is still
    // ours, hence the free below.
    zip_t *raw = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr;
    if (!raw) {
        if (source)
            zip_source_free(source);
        fail(error,
            QStringLiteral("cannot open archive %1: %2")
                .arg(zipPath, QString::fromLocal8Bit(zip_error_strerror(&zerr))));
        // Finalised only after the message is built, because the text from zip_error_strerror
        // belongs to zerr.
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    Archive archive(raw);

    *count = zip_get_num_entries(raw, 0);
    // A negative count is libzip's error value. Returning null here destroys the Archive, which
    // closes it.
    if (*count < 0 || *count > maxEntries) {
        fail(error, QStringLiteral("archive has an unreasonable number of entries"));
        return nullptr;
    }
    // Each name is checked twice: once in its raw stored bytes and once in libzip's decoded form.
    // The two can differ when names use a legacy encoding, so a name cannot pass in one spelling
    // and climb out in the other.
    for (zip_int64_t i = 0; i < *count; ++i) {
        const char *stored = zip_get_name(raw, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char *shown = zip_get_name(raw, zip_uint64_t(i), 0);
        if (!safeName(stored) || !safeName(shown)) {
            fail(error, QStringLiteral("archive refused: entry %1 has an unsafe name").arg(i));
            return nullptr;
        }
    }
    return archive;
}

// A directory entry is recognised only by its trailing slash, and such entries have no content to
// test.
bool isDirectory(zip_t *archive, zip_uint64_t index)
{
    const char *name = zip_get_name(archive, index, 0);
    return name && QByteArray(name).endsWith('/');
}

// Returns up to size bytes from the start of an entry, or nothing if the entry cannot be opened or
// read. An entry shorter than size gives a shorter result, not an error.
std::optional<QByteArray> readHead(zip_t *archive, zip_uint64_t index, qsizetype size)
{
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return std::nullopt;
    // The buffer is left unfilled because the truncate below drops whatever was not read.
    QByteArray head(size, Qt::Uninitialized);
    qsizetype got = 0;
    // Loops because zip_fread may return fewer bytes than asked, and a return of 0 means the entry
    // has ended.
    while (got < size) {
        const zip_int64_t n = zip_fread(entry.get(), head.data() + got, zip_uint64_t(size - got));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    head.truncate(got);
    return head;
}

// Streams one entry into targetPath. Its recorded size must be within maxBytes, and exactly that
// many bytes must come out: a lying size or an over-long stream is refused, not trimmed.
bool writeEntry(
    zip_t *archive, zip_uint64_t index, const QString &targetPath, qint64 maxBytes, QString *error)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size comes from the archive's directory, and ZIP_STAT_SIZE tells whether it was filled
    // in.
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        fail(error, QStringLiteral("archive entry has no recorded size"));
        return false;
    }
    // A negative limit refuses every entry. For example, with maxBytes 1000 an entry recorded at
    // 1001 bytes stops here before any byte is read.
    if (maxBytes < 0 || st.size > zip_uint64_t(maxBytes)) {
        fail(error, QStringLiteral("archive entry is larger than allowed (%1 bytes)").arg(maxBytes));
        return false;
    }
    // The cast cannot overflow, because the size has just been bounded by a qint64.
    const qint64 expected = qint64(st.size);

    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        fail(error,
            QStringLiteral("cannot read archive entry: %1")
                .arg(QString::fromLocal8Bit(zip_strerror(archive))));
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit. cancelWriting discards that
    // file, leaving any existing targetPath as it was.
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly)) {
        fail(error, QStringLiteral("cannot write %1: %2").arg(targetPath, out.errorString()));
        return false;
    }
    std::array<char, 64 * 1024> block;
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), block.data(), block.size());
        if (n < 0) {
            fail(error,
                QStringLiteral("cannot read archive entry: %1")
                    .arg(QString::fromLocal8Bit(zip_file_strerror(entry.get()))));
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        total += n;
        // Checked before writing, so no byte past the recorded size reaches the file. For example,
        // with 100 bytes recorded and two 64-byte reads, total becomes 128 on the second read and
        // the entry is refused.
        if (total > expected) {
            fail(error, QStringLiteral("archive entry is longer than its recorded size"));
            out.cancelWriting();
            return false;
        }
        if (out.write(block.data(), n) != n) {
            fail(error, QStringLiteral("cannot write %1: %2").arg(targetPath, out.errorString()));
            out.cancelWriting();
            return false;
        }
    }
    if (total != expected) {
        fail(error, QStringLiteral("archive entry is shorter than its recorded size"));
        out.cancelWriting();
        return false;
    }
    // Released from the Entry so that its closer does not close it a second time. zip_fclose
    // reports a checksum mismatch, which can only be known after the last byte has been read.
    if (zip_fclose(entry.release()) != 0) {
        fail(error, QStringLiteral("archive entry failed its integrity check"));
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        fail(error, QStringLiteral("cannot write %1: %2").arg(targetPath, out.errorString()));
        return false;
    }
    // What landed on disk must be what was read.
    if (QFileInfo(targetPath).size() != expected) {
        // The commit has already replaced the target, so the file is removed rather than
        // cancelled.
        QFile::remove(targetPath);
        fail(error, QStringLiteral("written size of %1 does not match the archive").arg(targetPath));
        return false;
    }
    return true;
}

} // namespace

// Reads only as many bytes as the longest signature. A file that cannot be opened reads as
// Unknown, the same as an unrecognised one.
PackageKind detectKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PackageKind::Unknown;
    return kindOf(file.read(msiMagic.size()));
}

bool extractInstaller(const QString &zipPath, const QString &targetFolder, QString *installerPath,
    InstallerKind *kind, QString *error)
{
    zip_int64_t count = 0;
    Archive archive = openChecked(zipPath, &count, error);
    if (!archive)
        return false;

    std::optional<zip_uint64_t> found;
    InstallerKind foundKind = InstallerKind::Nsis;
    // Every non-directory entry is opened, so an unreadable entry refuses the archive even if it
    // is not the installer. Entries with other signatures, such as a nested zip, are passed over.
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        if (isDirectory(archive.get(), index))
            continue;
        const auto head = readHead(archive.get(), index, msiMagic.size());
        if (!head) {
            fail(error, QStringLiteral("cannot read archive entry %1").arg(i));
            return false;
        }
        const PackageKind k = kindOf(*head);
        if (k != PackageKind::NsisExe && k != PackageKind::Msi)
            continue;
        // A second match refuses the archive, whatever kinds the two matches are.
        if (found) {
            fail(error, QStringLiteral("archive holds more than one installer"));
            return false;
        }
        found = index;
        foundKind = k == PackageKind::Msi ? InstallerKind::Msi : InstallerKind::Nsis;
    }
    if (!found) {
        fail(error, QStringLiteral("archive holds no installer"));
        return false;
    }

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(targetFolder)) {
        fail(error, QStringLiteral("cannot create %1").arg(targetFolder));
        return false;
    }
    // The file name comes from the detected kind alone, never from the entry's name in the
    // archive.
    const QString target = QDir(targetFolder)
                               .filePath(foundKind == InstallerKind::Msi ? QStringLiteral("installer.msi")
                                                                         : QStringLiteral("installer.exe"));
    if (!writeEntry(archive.get(), *found, target, installerLimit, error))
        return false;
    // The output pointers are filled only after the write has succeeded, and each may be null.
    if (installerPath)
        *installerPath = target;
    if (kind)
        *kind = foundKind;
    return true;
}

bool extractEntry(const QString &zipPath, const QString &entryName, const QString &targetPath,
    qint64 maxBytes, QString *error)
{
    zip_int64_t count = 0;
    Archive archive = openChecked(zipPath, &count, error);
    if (!archive)
        return false;

    const QByteArray wanted = entryName.toUtf8();
    std::optional<zip_uint64_t> found;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        // Compared against the name as libzip decodes it, in UTF-8 like wanted. Each match is
        // counted, so duplicates are found anywhere in the archive.
        if (!name || wanted != name)
            continue;
        // Two entries with one name: which one an unpacker picks differs, so neither is trusted.
        if (found) {
            fail(error, QStringLiteral("archive holds %1 more than once").arg(entryName));
            return false;
        }
        found = zip_uint64_t(i);
    }
    // An empty name or one ending in a slash names nothing or a directory, so it is reported as
    // missing even if an entry carries that name.
    if (!found || wanted.isEmpty() || wanted.endsWith('/')) {
        fail(error, QStringLiteral("archive holds no file %1").arg(entryName));
        return false;
    }
    return writeEntry(archive.get(), *found, targetPath, maxBytes, error);
}

} // namespace marevo::update
