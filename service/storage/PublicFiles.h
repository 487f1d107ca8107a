#pragma once

#include "core/ApiRequest.h"
#include "core/ApiResponse.h"

#include <QByteArray>
#include <QString>

class Database;

// Stored objects published at a stable address, /files/public/<id>/<file name>, that anyone may
// fetch without a session or a signature: a theme keeps the address of its background for as long
// as it exists, and the output windows that load it have no session. The id (128 random bits) is
// the only key, so the address is as private as whoever holds it keeps it. Requests are answered
// by looking the id up: nothing of the path ever becomes a file path.
class PublicFiles
{
public:
    static const QString rangeInvalid;
    // The longest range answered at once (a video player asks again from where it ended).
    static constexpr qint64 MaxRangeBytes = 8 * 1024 * 1024;

    struct Published
    {
        QString id;
        // "/files/public/<id>/<file name>"
        QString path;
    };

    // `objectsDir`: the object store's folder (ObjectStore::folder).
    PublicFiles(Database &db, const QString &objectsDir);

    // Stores `bytes` as a new object under `keyPrefix` (lower-case words separated by "/") and
    // publishes it as `fileName` (lower case letters, digits, ".", "-" and "_").
    Published add(const QString &keyPrefix, const QByteArray &bytes, const QString &contentType,
        const QString &fileName, qint64 now);
    // The same with a file copied from disk; none (empty) when it cannot be read or copied.
    Published addFile(const QString &keyPrefix, const QString &sourcePath, const QString &contentType,
        const QString &fileName, qint64 now);
    // Publishes an object already stored.
    Published publish(const QString &objectKey, const QString &fileName, qint64 now);

    static QString path(const QString &id, const QString &fileName);
    static bool isValidFileName(const QString &fileName);

    // GET /files/public/{fileId}/{fileName}: the file with its stored type, whole or by byte
    // ranges; 404 for an id or name that names nothing.
    ApiResponse serve(const ApiRequest &request, const QString &id, const QString &fileName) const;

private:
    QString newObjectKey(const QString &keyPrefix) const;
    void recordObject(
        const QString &key, const QString &contentType, qint64 size, const QString &fileName, qint64 now);

    Database &m_db;
    QString m_objectsDir;
};
