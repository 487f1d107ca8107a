#pragma once

#include "UploadForm.h"
#include "core/ApiRequest.h"
#include "core/ApiResponse.h"
#include "core/Clock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The local object store. Files never pass through a JSON endpoint: a feature endpoint asks
// createUploadForm() for a signed POST form, the client posts the file to receive(), and
// downloadUrl() hands out a short-lived signed address that serve() answers.
// Object keys are made here ("<prefix>/<random>"); a sender's file name is kept only as metadata.
class ObjectStore
{
public:
    struct StoredObject
    {
        QString key;
        QString ownerUserId;
        QString contentType;
        qint64 size = 0;
        QString originalName;
        qint64 createdAt = 0;
    };

    static const QString tooLarge;
    static const QString rangeInvalid;

    // The longest byte range of a media file answered at once; a player asks again from there.
    static constexpr qint64 MaxRangeBytes = 8 * 1024 * 1024;

    // Told of every object once it is stored through a form, before the sender gets its answer,
    // so a feature can take up what was uploaded for it (a lesson's video).
    using StoredListener = std::function<void(const StoredObject &object)>;
    void addStoredListener(StoredListener listener) { m_storedListeners.append(std::move(listener)); }

    ObjectStore(Database &db, const QString &rootDir, const QByteArray &secret, Clock clock, qint64 maxBytes,
        qint64 formTtlMs, qint64 downloadTtlMs);

    // The store's folder in a data folder.
    static QString folder(const QString &dataDir);
    const QString &rootDir() const { return m_rootDir; }

    // Where forms post and downloads are fetched: "http://127.0.0.1:<port>".
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    const QString &baseUrl() const { return m_baseUrl; }
    qint64 maxBytes() const { return m_maxBytes; }

    // `keyPrefix`: lower-case words separated by "/", e.g. "organizations/<id>/documents".
    // `maxBytes` < 0 means the store's own limit; a larger value is cut to it.
    UploadForm createUploadForm(const QString &keyPrefix, const QString &ownerUserId,
        const QString &contentType, qint64 maxBytes = -1) const;
    ApiResponse receive(const ApiRequest &request);

    // A signed address valid for `ttlMs` (the store's download time when negative): a video
    // played by ranges needs its address for as long as someone may watch.
    QString downloadUrl(const QString &key, qint64 *expiresAt = nullptr, qint64 ttlMs = -1) const;
    // The file of a stored object on disk.
    QString filePath(const QString &key) const;
    ApiResponse serve(const ApiRequest &request, const QString &key) const;

    std::optional<StoredObject> find(const QString &key) const;
    bool remove(const QString &key);

    // A bare "type/subtype": what may be stored and later sent back as a header.
    static bool isValidContentType(const QString &contentType);
    static bool isValidKey(const QString &key);

private:
    QByteArray mac(const QByteArray &purpose, const QByteArray &message) const;

    Database &m_db;
    QString m_rootDir;
    QByteArray m_secret;
    Clock m_clock;
    qint64 m_maxBytes;
    qint64 m_formTtlMs;
    qint64 m_downloadTtlMs;
    QString m_baseUrl;
    QList<StoredListener> m_storedListeners;
};
