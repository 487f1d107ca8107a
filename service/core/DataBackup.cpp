#include "DataBackup.h"

#include "db/SqliteBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QString databaseFile = QStringLiteral("marevo.sqlite");
const QString objectsFolder = QStringLiteral("objects");
// Lesson videos: written whole before they are named by a lesson, their names have dots.
const QString mediaFolder = QStringLiteral("media");
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A folder to write into: made when missing, refused when it holds anything.
bool emptyFolder(const QString &path, QString *error)
{
    const QDir dir(path);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return fail(error, QStringLiteral("La carpeta %1 no está vacía").arg(path));
    if (!QDir().mkpath(path))
        return fail(error, QStringLiteral("No se pudo crear la carpeta %1").arg(path));
    // What goes in holds password hashes and the service's keys.
    QFile::setPermissions(path, ownerOnly | QFileDevice::ExeOwner);
    return true;
}

enum class Files { Objects, Media };

// Copies the stored files under `from` into `to`, keeping their relative paths. Of the objects, a
// name with a dot is a file still being written (the store renames it into place when complete);
// of the media, a hidden folder is work in progress: both are left out, as is a file that is gone
// by the time it is read.
bool copyFiles(const QString &from, const QString &to, Files kind, QString *error)
{
    const QDir source(from);
    if (!source.exists())
        return true;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        if (kind == Files::Objects ? it.fileName().contains(u'.')
                                   : relative.startsWith(u'.') || relative.contains(QStringLiteral("/.")))
            continue;
        const QString destination = QDir(to).filePath(relative);
        if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
            return fail(error, QStringLiteral("No se pudo crear la carpeta de %1").arg(destination));
        if (!QFile::copy(file, destination) && QFile::exists(file))
            return fail(error, QStringLiteral("No se pudo copiar %1").arg(file));
    }
    return true;
}
} // namespace

// The database first, then the files: every file the copied database names was complete before
// the copy's moment, so it is there when the files are copied unless it was removed in between
// (then its record names a file the copy lacks, as a download of a removed file would find).
// Files that arrive later are copied too and are simply unnamed.
bool DataBackup::backup(const QString &dataDir, const QString &target, QString *error)
{
    const QString database = QDir(dataDir).filePath(databaseFile);
    if (!QFileInfo::exists(database))
        return fail(error, QStringLiteral("No hay base de datos en %1").arg(dataDir));
    if (!emptyFolder(target, error))
        return false;
    const QString copy = QDir(target).filePath(databaseFile);
    QString reason;
    if (!SqliteBackup::copy(database, copy, &reason))
        return fail(error, QStringLiteral("No se pudo copiar la base de datos: %1").arg(reason));
    QFile::setPermissions(copy, ownerOnly);
    return copyFiles(QDir(dataDir).filePath(objectsFolder), QDir(target).filePath(objectsFolder),
               Files::Objects, error)
        && copyFiles(
            QDir(dataDir).filePath(mediaFolder), QDir(target).filePath(mediaFolder), Files::Media, error);
}

bool DataBackup::restore(const QString &source, const QString &dataDir, QString *error)
{
    const QString database = QDir(source).filePath(databaseFile);
    if (!QFileInfo::exists(database))
        return fail(
            error, QStringLiteral("%1 no es una copia de seguridad: falta %2").arg(source, databaseFile));
    QString reason;
    if (!SqliteBackup::check(database, &reason))
        return fail(error, QStringLiteral("La copia de seguridad está dañada: %1").arg(reason));
    if (!emptyFolder(dataDir, error))
        return false;
    const QString restored = QDir(dataDir).filePath(databaseFile);
    bool done = SqliteBackup::copy(database, restored, &reason);
    if (done)
        QFile::setPermissions(restored, ownerOnly);
    else
        reason = QStringLiteral("No se pudo copiar la base de datos: %1").arg(reason);
    done = done
        && copyFiles(QDir(source).filePath(objectsFolder), QDir(dataDir).filePath(objectsFolder),
            Files::Objects, &reason)
        && copyFiles(
            QDir(source).filePath(mediaFolder), QDir(dataDir).filePath(mediaFolder), Files::Media, &reason);
    if (!done) {
        // The folder was empty: leave it so rather than half restored.
        QDir folder(dataDir);
        for (const QString &entry :
            folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QFileInfo info(folder.filePath(entry));
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        return fail(error, reason);
    }
    return true;
}
