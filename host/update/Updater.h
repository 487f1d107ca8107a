#pragma once

#include "UpdateManifest.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcorotask.h>
#include <stdexcept>

class QNetworkAccessManager;

namespace marevo::update {

// A failed check, download or install; `what()` is for the log, never shown to the user.
class UpdateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct UpdaterConfig
{
    QUrl manifestUrl; // https only
    QString publicKey; // base64 of the minisign public-key file
    QString runningVersion;
    QStringList platformKeys = marevo::update::platformKeys();
    // Added to the system's trust store (tests use a private authority).
    QList<QSslCertificate> extraCaCertificates;
    qint64 maxManifestBytes = 1 << 20;
    qint64 maxPackageBytes = qint64(512) << 20;
    // The executable an install replaces, and the arguments a relaunch passes again.
    QString executablePath;
    QStringList arguments;
};

// Asks the update host for a newer version, then downloads, verifies and installs it. Nothing
// downloaded is opened, unpacked or run before its signature has been checked against the
// configured key.
class Updater : public QObject
{
    Q_OBJECT

public:
    explicit Updater(UpdaterConfig config, QObject *parent = nullptr);

    // The update the manifest offers, or nothing (no newer version, or a 204 answer).
    QCoro::Task<std::optional<UpdateFound>> check();
    // Downloads into a new private folder, verifies, and installs. On Windows the installer is
    // started and this process ends with status 0; elsewhere the running executable is replaced
    // and the path to start again is returned.
    QCoro::Task<QString> downloadAndInstall(UpdateFound update);
    // Starts the (new) executable with the same arguments, detached; false when it could not start.
    bool relaunch(const QString &executable) const;

    const UpdaterConfig &config() const { return m_config; }

private:
    QCoro::Task<QByteArray> fetch(QUrl url, qint64 maxBytes, int *status, QString downloadPath);
    QString installOnThisSystem(const QString &package, const QString &folder);

    UpdaterConfig m_config;
    QNetworkAccessManager *m_network;
};

// Replaces `target` with `replacement` in one step: the new file is first copied beside the
// target (same folder, so the rename is atomic) with the target's permissions. Never leaves a
// half-written executable in place.
bool replaceExecutable(const QString &replacement, const QString &target, QString *error);

} // namespace marevo::update
