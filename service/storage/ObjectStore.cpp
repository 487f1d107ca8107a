/*
 * Keeps uploaded files on disk under a root folder, with one row each in storage_objects, and
 * signs the two kinds of address that reach them with one HMAC secret. createUploadForm() builds a
 * base64 JSON policy, its signature and the plain fields a client must post back. receive()
 * re-signs the posted policy text, checks the plain fields against it, writes the file atomically,
 * upserts its row and then calls every stored listener. downloadUrl() signs a key together with an
 * expiry time, and serve() recomputes that signature before answering with the whole file or, for
 * audio and video, by byte ranges. The clock given at construction dates forms, links and rows.
 */
#include "ObjectStore.h"

#include "MultipartBody.h"
#include "core/Crypto.h"
#include "core/FileRanges.h"
#include "db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace {
const QString notMultipart = QStringLiteral("La subida debe enviarse como formulario multipart");
const QString invalidForm = QStringLiteral("El formulario de subida no es válido");
const QString missingFile = QStringLiteral("Falta el archivo en el formulario de subida");
const QString formRefused = QStringLiteral("El formulario de subida no es válido o fue modificado");
const QString formExpired = QStringLiteral("El formulario de subida caducó, vuelve a intentarlo");
const QString linkInvalid = QStringLiteral("El enlace de descarga no es válido");
const QString linkExpired = QStringLiteral("El enlace de descarga caducó");

// Room for the form fields and multipart framing around the file itself.
constexpr qint64 FormOverheadBytes = 64 * 1024;

const QString fieldKey = QStringLiteral("key");
const QString fieldContentType = QStringLiteral("Content-Type");
const QString fieldExpires = QStringLiteral("expires");
const QString fieldPolicy = QStringLiteral("policy");
const QString fieldSignature = QStringLiteral("signature");

// True for 1 to 15 ASCII digits. QChar::isDigit also accepts digits of other scripts, which the >
// '9' test turns away, and 15 digits stay below the qint64 limit, so the caller's toLongLong()
// cannot overflow.
bool isDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    return true;
}

// The sender's file name, without any directory part or control characters.
QString cleanFileName(const QString &name)
{
    // Keeps what follows the last "/" and then the last "\", so both "C:\docs\a.pdf" and
    // "docs/a.pdf" become "a.pdf"; an empty name stays empty.
    QString base = name.section(u'/', -1).section(u'\\', -1);
    base.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return base.left(255);
}

// Types a browser can show (images, video, audio, PDF, plain text) are sent inline, and all others
// as attachments. The name appears twice: once as an ASCII filename in which every control
// character, non-ASCII character, quote or backslash becomes "_", and once as a percent-encoded
// UTF-8 filename*. For example, "año.pdf" gives filename="a_o.pdf" and
// filename*=UTF-8''a%C3%B1o.pdf.
QByteArray contentDisposition(const QString &contentType, const QString &fileName)
{
    const bool inlineType = contentType.startsWith(u"image/") || contentType.startsWith(u"video/")
        || contentType.startsWith(u"audio/") || contentType == u"application/pdf"
        || contentType == u"text/plain";
    QByteArray header = inlineType ? "inline" : "attachment";
    // Without a name, only the disposition word is sent.
    if (fileName.isEmpty())
        return header;
    QByteArray ascii;
    for (QChar c : fileName)
        ascii.append(
            c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\' ? char(c.unicode()) : '_');
    header += "; filename=\"" + ascii + "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
    return header;
}
} // namespace

const QString ObjectStore::tooLarge = QStringLiteral("El archivo supera el tamaño máximo permitido");
const QString ObjectStore::rangeInvalid = QStringLiteral("El rango pedido no está dentro del archivo");

ObjectStore::ObjectStore(Database &db, const QString &rootDir, const QByteArray &secret, Clock clock,
    qint64 maxBytes, qint64 formTtlMs, qint64 downloadTtlMs)
    : m_db(db)
    , m_rootDir(rootDir)
    , m_secret(secret)
    , m_clock(std::move(clock))
    , m_maxBytes(maxBytes)
    , m_formTtlMs(formTtlMs)
    , m_downloadTtlMs(downloadTtlMs)
{
}

QString ObjectStore::folder(const QString &dataDir)
{
    return QDir(dataDir).absoluteFilePath(QStringLiteral("objects"));
}

bool ObjectStore::isValidContentType(const QString &contentType)
{
    // Each half must start with a letter or digit and be 1 to 64 and 1 to 127 characters long.
    // Parameters such as "; charset=utf-8" and spaces do not match.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,63}"
                                                           "/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}$"));
    return pattern.match(contentType).hasMatch();
}

bool ObjectStore::isValidKey(const QString &key)
{
    // Keys are lower-case words of letters, digits and "-" joined by single "/". No segment can be
    // empty, "." or "..", and no key starts or ends with "/", so filePath() of an accepted key
    // stays inside the root folder.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]*(/[a-z0-9][a-z0-9-]*)*$"));
    return key.size() <= 512 && pattern.match(key).hasMatch();
}

QString ObjectStore::filePath(const QString &key) const
{
    // Plain concatenation with no checks. receive(), serve() and remove() only pass keys that
    // isValidKey() accepted.
    return m_rootDir + u'/' + key;
}

QByteArray ObjectStore::mac(const QByteArray &purpose, const QByteArray &message) const
{
    // The purpose keeps an upload signature from ever passing as a download signature.
    return Crypto::hmacSha256Hex(m_secret, purpose + '\n' + message);
}

// Throws std::invalid_argument for a prefix that isValidKey() refuses. A content type it does not
// accept silently becomes application/octet-stream.
UploadForm ObjectStore::createUploadForm(
    const QString &keyPrefix, const QString &ownerUserId, const QString &contentType, qint64 maxBytes) const
{
    if (!isValidKey(keyPrefix))
        throw std::invalid_argument("object key prefix");
    const QString type
        = isValidContentType(contentType) ? contentType : QStringLiteral("application/octet-stream");
    // A negative request means the store's limit, and any other value is capped by it. With a 100
    // MB store limit, -1 gives 100 MB, 5 MB stays 5 MB and 500 MB becomes 100 MB.
    const qint64 limit = maxBytes < 0 ? m_maxBytes : qMin(maxBytes, m_maxBytes);

    UploadForm form;
    // Id128 gives 32 hex digits without braces or dashes, so the new key still passes
    // isValidKey().
    form.fileKey = keyPrefix + u'/' + QUuid::createUuid().toString(QUuid::Id128);
    form.expiresAt = m_clock() + m_formTtlMs;
    form.url = m_baseUrl + QStringLiteral("/api/storage/objects");
    const QJsonObject policy {{QStringLiteral("key"), form.fileKey}, {QStringLiteral("contentType"), type},
        {QStringLiteral("maxSize"), limit}, {QStringLiteral("expires"), form.expiresAt},
        {QStringLiteral("owner"), ownerUserId}};
    // The signature covers this base64 text exactly as sent, not the JSON inside it, so receive()
    // can check it before decoding anything.
    const QByteArray policyText = QJsonDocument(policy).toJson(QJsonDocument::Compact).toBase64();
    // The plain fields repeat the policy's values. receive() requires them to match exactly, with
    // the file itself posted as a part named "file".
    form.fields = {
        {fieldKey, form.fileKey},
        {fieldContentType, type},
        {fieldExpires, QString::number(form.expiresAt)},
        {fieldPolicy, QString::fromLatin1(policyText)},
        {fieldSignature, QString::fromLatin1(mac("upload-policy", policyText))},
    };
    return form;
}

ApiResponse ObjectStore::receive(const ApiRequest &request)
{
    if (!request.isMultipart())
        return ApiResponse::error(400, notMultipart);
    // Refuses oversized bodies before parsing, allowing FormOverheadBytes beyond the store limit
    // for fields and framing. The tighter per-form limit is only known once the policy has been
    // checked.
    if (request.body().size() > m_maxBytes + FormOverheadBytes)
        return ApiResponse::error(413, tooLarge);
    const auto form = MultipartBody::parse(request.contentType(), request.body());
    if (!form)
        return ApiResponse::error(400, invalidForm);

    QHash<QString, QString> fields;
    const MultipartBody::Part *file = nullptr;
    // Each field name may appear only once, and there must be exactly one "file" part. A repeat of
    // either is refused, so a later copy can never stand in for the first.
    for (const MultipartBody::Part &part : form->parts()) {
        const QString name = QString::fromUtf8(part.name);
        if (name == u"file") {
            if (file)
                return ApiResponse::error(400, invalidForm);
            file = &part;
        } else {
            if (fields.contains(name))
                return ApiResponse::error(400, invalidForm);
            fields.insert(name, QString::fromUtf8(part.data.toByteArray()));
        }
    }
    if (!file)
        return ApiResponse::error(400, missingFile);

    const QByteArray policyText = fields.value(fieldPolicy).toLatin1();
    const QByteArray signature = fields.value(fieldSignature).toLatin1();
    // The MAC is recomputed over the posted base64 text under the "upload-policy" purpose. An
    // empty policy is refused before any comparison.
    if (policyText.isEmpty() || !Crypto::constantTimeEquals(mac("upload-policy", policyText), signature))
        return ApiResponse::error(403, formRefused);
    const QJsonObject policy = QJsonDocument::fromJson(QByteArray::fromBase64(policyText)).object();
    const QString key = policy.value(QStringLiteral("key")).toString();
    const QString contentType = policy.value(QStringLiteral("contentType")).toString();
    const qint64 expires = policy.value(QStringLiteral("expires")).toInteger();
    // Missing policy members read as empty, 0 or -1. A policy without maxSize fails this check,
    // and one without expires reads 0 and so counts as expired.
    const qint64 maxSize = policy.value(QStringLiteral("maxSize")).toInteger(-1);
    if (!isValidKey(key) || !isValidContentType(contentType) || maxSize < 0)
        return ApiResponse::error(403, formRefused);
    // A post arriving exactly at the expires millisecond is still accepted.
    if (m_clock() > expires)
        return ApiResponse::error(403, formExpired);
    // Every other field must be one the form carried, with the value the policy signed.
    const QHash<QString, QString> expected {{fieldKey, key}, {fieldContentType, contentType},
        {fieldExpires, QString::number(expires)}, {fieldPolicy, fields.value(fieldPolicy)},
        {fieldSignature, fields.value(fieldSignature)}};
    // Comparing the whole hash means no extra field may be posted, and key, Content-Type and
    // expires must equal the policy's values. Policy and signature are copied from the post
    // itself, so they only need to be present.
    if (fields != expected)
        return ApiResponse::error(403, formRefused);
    // The per-form limit comes from the signed policy, which was capped at the store limit when
    // the form was made.
    if (file->data.size() > maxSize)
        return ApiResponse::error(413, tooLarge);

    const QString path = filePath(key);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ApiResponse::error(500, ApiErrors::internal);
    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed or
    // short write leaves any earlier file under the key untouched.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(file->data.data(), file->data.size()) != file->data.size() || !out.commit())
        return ApiResponse::error(500, ApiErrors::internal);

    const QString owner = policy.value(QStringLiteral("owner")).toString();
    // Posting the same form again overwrites type, size, name and time but keeps the first owner.
    // An empty owner is bound as a typed null QVariant, which stores SQL NULL.
    m_db.exec(QStringLiteral("INSERT INTO storage_objects (object_key, owner_user_id, content_type, size,"
                             " original_name, created_at) VALUES (?, ?, ?, ?, ?, ?)"
                             " ON CONFLICT(object_key) DO UPDATE SET content_type = excluded.content_type,"
                             " size = excluded.size, original_name = excluded.original_name,"
                             " created_at = excluded.created_at"),
        {key, owner.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(owner), contentType,
            qint64(file->data.size()), cleanFileName(file->fileName), m_clock()});
    // Listeners get the row as read back from the database. They are called synchronously, before
    // the 204 is returned.
    if (const auto stored = find(key)) {
        for (const StoredListener &listener : m_storedListeners)
            listener(*stored);
    }
    return ApiResponse::noContent();
}

QString ObjectStore::downloadUrl(const QString &key, qint64 *expiresAt, qint64 ttlMs) const
{
    // A negative ttlMs means the store's download time. For example, a clock at 1,000,000 and a
    // ttlMs of 60,000 give an expiry of 1,060,000, which goes into both the address and the signed
    // message.
    const qint64 expires = m_clock() + (ttlMs < 0 ? m_downloadTtlMs : ttlMs);
    if (expiresAt)
        *expiresAt = expires;
    const QByteArray expiresText = QByteArray::number(expires);
    // The "download" purpose, the key and the expiry are all signed together, so neither the key
    // nor the expiry can be changed in the address, and an upload-policy signature never matches
    // here.
    return m_baseUrl + QStringLiteral("/api/storage/objects/") + key + QStringLiteral("?expires=")
        + QString::fromLatin1(expiresText) + QStringLiteral("&signature=")
        + QString::fromLatin1(mac("download", key.toUtf8() + '\n' + expiresText));
}

ApiResponse ObjectStore::serve(const ApiRequest &request, const QString &key) const
{
    const QString expiresText = request.queryValue(QStringLiteral("expires"));
    const QByteArray signature = request.queryValue(QStringLiteral("signature")).toLatin1();
    // isDigits() guarantees that the toLongLong() below parses the whole value. The MAC is
    // computed over the expiry text exactly as received.
    if (!isValidKey(key) || !isDigits(expiresText)
        || !Crypto::constantTimeEquals(
            mac("download", key.toUtf8() + '\n' + expiresText.toLatin1()), signature))
        return ApiResponse::error(403, linkInvalid);
    if (m_clock() > expiresText.toLongLong())
        return ApiResponse::error(403, linkExpired);
    const auto object = find(key);
    // The row and the file must both exist; if either is missing, the answer is 404.
    if (!object || !QFileInfo::exists(filePath(key)))
        return ApiResponse::error(404, ApiErrors::notFound);
    // Players seek in audio and video by asking for byte ranges.
    if (object->contentType.startsWith(u"video/") || object->contentType.startsWith(u"audio/"))
        return FileRanges::answer(
            request, filePath(key), object->contentType.toLatin1(), rangeInvalid, MaxRangeBytes);
    // Non-media types are sent whole, inline or as an attachment as decided by
    // contentDisposition().
    return ApiResponse::file(filePath(key), object->contentType.toLatin1(),
        contentDisposition(object->contentType, object->originalName));
}

std::optional<ObjectStore::StoredObject> ObjectStore::find(const QString &key) const
{
    // Reads the six columns in StoredObject's field order. A NULL owner reads back as an empty
    // string.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT object_key, owner_user_id, content_type, size, original_name,"
                                   " created_at FROM storage_objects WHERE object_key = ?"),
            {key});
    if (!q.next())
        return std::nullopt;
    return StoredObject {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
        q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toLongLong()};
}

bool ObjectStore::remove(const QString &key)
{
    // Returns false for a malformed key or one without a row. The row is deleted first and then
    // the file; the file removal's result is ignored, so a missing file still counts as removed.
    if (!isValidKey(key) || !find(key))
        return false;
    m_db.exec(QStringLiteral("DELETE FROM storage_objects WHERE object_key = ?"), {key});
    QFile::remove(filePath(key));
    return true;
}
