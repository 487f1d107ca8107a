/*
 * Publishes stored objects under a random 32-hex-digit id in public_files and answers
 * /files/public/<id>/<name> from that table alone. add() and addFile() first store new bytes as an
 * object with a random key and an ownerless storage_objects row, then call publish(), which
 * inserts the public row and returns the address. publish() can also be given an object stored
 * earlier. serve() joins the public row to its object to find the disk path and type, and answers
 * every file by byte ranges.
 */
#include "PublicFiles.h"

#include "ObjectStore.h"
#include "core/Crypto.h"
#include "core/FileRanges.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <stdexcept>

const QString PublicFiles::rangeInvalid = QStringLiteral("El rango pedido no está dentro del archivo");

namespace {
const QString prefix = QStringLiteral("/files/public/");

QString randomHex()
{
    // 16 random bytes become 32 lower-case hex digits, the exact shape idPattern() accepts and a
    // valid isValidKey() segment.
    return QString::fromLatin1(Crypto::randomBytes(16).toHex());
}

const QRegularExpression &idPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern;
}
} // namespace

PublicFiles::PublicFiles(Database &db, const QString &objectsDir)
    : m_db(db)
    , m_objectsDir(objectsDir)
{
}

bool PublicFiles::isValidFileName(const QString &fileName)
{
    // A leading letter or digit, then up to 99 more letters, digits, ".", "_" or "-". This refuses
    // "." and "..", and no "/" can turn the name into a second path segment.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,99}$"));
    return pattern.match(fileName).hasMatch();
}

QString PublicFiles::path(const QString &id, const QString &fileName)
{
    return prefix + id + u'/' + fileName;
}

QString PublicFiles::newObjectKey(const QString &keyPrefix) const
{
    if (!ObjectStore::isValidKey(keyPrefix))
        throw std::invalid_argument("object key prefix");
    return keyPrefix + u'/' + randomHex();
}

void PublicFiles::recordObject(
    const QString &key, const QString &contentType, qint64 size, const QString &fileName, qint64 now)
{
    // Unlike ObjectStore::receive(), this is a plain insert with a NULL owner, not an upsert.
    m_db.exec(QStringLiteral("INSERT INTO storage_objects (object_key, owner_user_id, content_type, size,"
                             " original_name, created_at) VALUES (?, NULL, ?, ?, ?, ?)"),
        {key, contentType, size, fileName, now});
}

PublicFiles::Published PublicFiles::add(const QString &keyPrefix, const QByteArray &bytes,
    const QString &contentType, const QString &fileName, qint64 now)
{
    // Name and type are checked before anything is written, throwing std::invalid_argument. A
    // failed folder creation, open, short write or commit throws std::runtime_error and records
    // nothing.
    if (!isValidFileName(fileName) || !ObjectStore::isValidContentType(contentType))
        throw std::invalid_argument("public file name or type");
    const QString key = newObjectKey(keyPrefix);
    const QString target = m_objectsDir + u'/' + key;
    QSaveFile out(target);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !out.open(QIODevice::WriteOnly)
        || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error("public file not written");
    recordObject(key, contentType, bytes.size(), fileName, now);
    return publish(key, fileName, now);
}

PublicFiles::Published PublicFiles::addFile(const QString &keyPrefix, const QString &sourcePath,
    const QString &contentType, const QString &fileName, qint64 now)
{
    if (!isValidFileName(fileName) || !ObjectStore::isValidContentType(contentType))
        throw std::invalid_argument("public file name or type");
    const QString key = newObjectKey(keyPrefix);
    const QString target = m_objectsDir + u'/' + key;
    // Unlike add(), a missing source or a failed folder creation or copy returns an empty
    // Published instead of throwing. The recorded size is taken from the copy.
    if (!QFileInfo(sourcePath).isFile() || !QDir().mkpath(QFileInfo(target).absolutePath())
        || !QFile::copy(sourcePath, target))
        return {};
    recordObject(key, contentType, QFileInfo(target).size(), fileName, now);
    return publish(key, fileName, now);
}

PublicFiles::Published PublicFiles::publish(const QString &objectKey, const QString &fileName, qint64 now)
{
    if (!isValidFileName(fileName))
        throw std::invalid_argument("public file name");
    // objectKey is not checked against storage_objects here. serve() joins on it, so publishing an
    // unknown key yields an address that answers 404.
    const QString id = randomHex();
    m_db.exec(QStringLiteral(
                  "INSERT INTO public_files (id, object_key, file_name, created_at) VALUES (?, ?, ?, ?)"),
        {id, objectKey, fileName, now});
    return {id, path(id, fileName)};
}

ApiResponse PublicFiles::serve(const ApiRequest &request, const QString &id, const QString &fileName) const
{
    // An id that is not 32 lower-case hex digits gets 404 without a query.
    if (!idPattern().match(id).hasMatch())
        return ApiResponse::error(404, ApiErrors::notFound);
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT p.file_name, o.object_key, o.content_type FROM public_files p"
                                   " JOIN storage_objects o ON o.object_key = p.object_key"
                                   " WHERE p.id = ?"),
            {id});
    // The name is part of the address: another name under the same id names nothing.
    if (!q.next() || q.value(0).toString() != fileName || !ObjectStore::isValidKey(q.value(1).toString()))
        return ApiResponse::error(404, ApiErrors::notFound);
    // The stored key is checked with isValidKey() again before it becomes a path under the objects
    // folder. Every type, not only media, goes through FileRanges with at most MaxRangeBytes per
    // response.
    return FileRanges::answer(request, m_objectsDir + u'/' + q.value(1).toString(),
        q.value(2).toString().toLatin1(), rangeInvalid, MaxRangeBytes);
}
