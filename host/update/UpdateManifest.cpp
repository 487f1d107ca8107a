/*
 * Turns a manifest's JSON into an UpdateFound for this platform. findUpdate checks the running
 * version and then the offered one, and it stops without an error when the offer is not newer,
 * before the rest of the manifest is read. Only then are the optional texts and the download read,
 * either from the top level or from the first matching platform entry. The error out-parameter is
 * cleared on entry, so no result with an empty error means the version is up to date.
 */
#include "UpdateManifest.h"

#include "SemVer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace marevo::update {

namespace {

// An optional text member: absent or null reads as empty; any other type is refused.
bool optionalText(const QJsonObject &object, QLatin1StringView key, QString *out)
{
    const QJsonValue v = object.value(key);
    // A JSON null counts as absent, so "notes": null reads as empty text.
    if (v.isUndefined() || v.isNull()) {
        out->clear();
        return true;
    }
    if (!v.isString())
        return false;
    *out = v.toString();
    return true;
}

// Reads {url, signature}; the url must be absolute https with a host and no user info, the
// signature non-empty.
bool readDownload(const QJsonObject &object, const QString &where, UpdateFound *found, QString *error)
{
    const QJsonValue url = object.value(QLatin1StringView("url"));
    const QJsonValue signature = object.value(QLatin1StringView("signature"));
    if (!url.isString() || url.toString().isEmpty()) {
        *error = QStringLiteral("manifest: %1 has no url").arg(where);
        return false;
    }
    // A signature of only whitespace is refused, but the untrimmed text is what gets stored.
    if (!signature.isString() || signature.toString().trimmed().isEmpty()) {
        *error = QStringLiteral("manifest: %1 has no signature").arg(where);
        return false;
    }
    const QUrl parsed(url.toString(), QUrl::StrictMode);
    // A relative address has an empty scheme and fails the https test. An address with user info,
    // such as user@host, is refused.
    if (!parsed.isValid() || parsed.scheme() != u"https" || parsed.host().isEmpty()
        || !parsed.userInfo().isEmpty()) {
        *error = QStringLiteral("manifest: %1 url is not an absolute https address").arg(where);
        return false;
    }
    found->url = parsed;
    found->signature = signature.toString();
    return true;
}

} // namespace

std::optional<UpdateFound> findUpdate(const QByteArray &manifestJson, const QString &runningVersion,
    const QStringList &platformKeys, QString *error)
{
    QString ignored;
    // Writing through a local string lets every later line set the error without testing for null.
    if (!error)
        error = &ignored;
    error->clear();

    const auto running = SemVer::parse(runningVersion);
    if (!running) {
        *error = QStringLiteral("running version \"%1\" is not a semantic version").arg(runningVersion);
        return std::nullopt;
    }

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(manifestJson, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("manifest is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();

    const QJsonValue versionValue = root.value(QLatin1StringView("version"));
    // A version given as a number, such as 1, is refused along with text that does not parse.
    const auto offered = versionValue.isString() ? SemVer::parse(versionValue.toString()) : std::nullopt;
    if (!offered) {
        *error = QStringLiteral("manifest has no valid version");
        return std::nullopt;
    }
    // An equal version gives no update with no error. Build metadata is not compared, so "1.0.0+b"
    // offered to "1.0.0" is not an update.
    if (compare(*offered, *running) <= 0)
        return std::nullopt;

    UpdateFound found;
    found.currentVersion = runningVersion;
    // Kept as written in the manifest, including any leading 'v'.
    found.version = versionValue.toString();
    found.rawJson = manifestJson;
    if (!optionalText(root, QLatin1StringView("notes"), &found.body)
        || !optionalText(root, QLatin1StringView("pub_date"), &found.date)) {
        *error = QStringLiteral("manifest: notes and pub_date must be text");
        return std::nullopt;
    }

    const QJsonValue platforms = root.value(QLatin1StringView("platforms"));
    // Only an absent key falls back to the top level. "platforms": null is defined, so it fails
    // the object test below.
    if (platforms.isUndefined()) {
        if (!readDownload(root, QStringLiteral("manifest"), &found, error))
            return std::nullopt;
        return found;
    }
    if (!platforms.isObject()) {
        *error = QStringLiteral("manifest: platforms is not an object");
        return std::nullopt;
    }
    const QJsonObject entries = platforms.toObject();
    // The order of platformKeys decides which entry wins. A key that is present but broken stops
    // the search instead of falling through to the next key.
    for (const QString &key : platformKeys) {
        if (!entries.contains(key))
            continue;
        const QJsonValue entry = entries.value(key);
        if (!entry.isObject()) {
            *error = QStringLiteral("manifest: platform %1 is not an object").arg(key);
            return std::nullopt;
        }
        if (!readDownload(entry.toObject(), QStringLiteral("platform %1").arg(key), &found, error))
            return std::nullopt;
        return found;
    }
    *error = QStringLiteral("manifest has no entry for %1").arg(platformKeys.join(QStringLiteral(", ")));
    return std::nullopt;
}

QStringList platformKeys()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("windows-x86_64-nsis"), QStringLiteral("windows-x86_64")};
#else
    return {QStringLiteral("linux-x86_64")};
#endif
}

} // namespace marevo::update
