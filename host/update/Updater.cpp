/*
 * Fetches the manifest and the package over https, checks the package's Minisign signature, and
 * installs it in the way the platform needs. check and downloadAndInstall both go through fetch,
 * which enforces the scheme, a size limit and a 2xx status, and throws an UpdateError on any
 * failure. On Windows installOnThisSystem starts the installer detached and ends the process.
 * Elsewhere it replaces the executable file in place through replaceExecutable and returns its
 * path for relaunching.
 */
#include "Updater.h"

#include "InstallerCommand.h"
#include "Minisign.h"
#include "PackageArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <qcorosignal.h>

namespace marevo::update {

namespace {

UpdateError failure(const QString &text)
{
    return UpdateError(text.toStdString());
}

} // namespace

Updater::Updater(UpdaterConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_network(new QNetworkAccessManager(this))
{
    // Refuses redirects that would lower security, such as from https to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QCoro::Task<QByteArray> Updater::fetch(QUrl url, qint64 maxBytes, int *status, QString downloadPath)
{
    // The scheme is checked before anything is sent, and this applies to the configured manifest
    // address too.
    if (url.scheme() != u"https")
        throw failure(QStringLiteral("refusing a non-https address: %1").arg(url.toString()));
    QNetworkRequest request(url);
    request.setRawHeader("Accept", downloadPath.isEmpty() ? "application/json" : "*/*");
    // With no argument, Qt's default timeout applies, and a transfer with no data for that long is
    // aborted.
    request.setTransferTimeout();
    // The extra authorities are added to the default ones, not used in their place.
    if (!m_config.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> authorities = ssl.caCertificates();
        authorities.append(m_config.extraCaCertificates);
        ssl.setCaCertificates(authorities);
        request.setSslConfiguration(ssl);
    }

    // A package goes straight to disk as it arrives; a manifest is kept in memory. Either stops
    // at its size limit.
    QFile file(downloadPath);
    if (!downloadPath.isEmpty() && !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failure(QStringLiteral("cannot write %1").arg(downloadPath));
    QByteArray body;
    qint64 received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    QNetworkReply *reply = m_network->get(request);
    // Runs on each readyRead and once more after finished, so any bytes still buffered are
    // drained. After an abort the reply is closed, so later calls return at once.
    const auto take = [&] {
        if (!reply->isOpen())
            return; // aborted
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        // The size is counted before a chunk is kept. For example, with maxBytes 1000, chunks of
        // 600 and 500 reach 1100 and abort the reply: the file keeps 600 bytes, but the caller
        // only gets the exception.
        if (received > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (downloadPath.isEmpty())
            body += chunk;
        else if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    // A reply that has already finished would never emit finished again, so waiting on it would
    // hang.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    take();
    reply->deleteLater();
    if (tooLarge)
        throw failure(QStringLiteral("%1 is larger than %2 bytes").arg(url.toString()).arg(maxBytes));
    if (writeFailed)
        throw failure(QStringLiteral("cannot write %1").arg(downloadPath));
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A network error with a status of 300 or above is left to the status test below, so the
    // message names the status. Transport failures without a status report Qt's error text.
    if (reply->error() != QNetworkReply::NoError && (*status < 300 || *status == 0))
        throw failure(QStringLiteral("%1: %2").arg(url.toString(), reply->errorString()));
    if (*status < 200 || *status > 299)
        throw failure(QStringLiteral("%1 answered %2").arg(url.toString()).arg(*status));
    // Flushed before returning, so a write failure is noticed here and not lost when the file
    // closes.
    if (!downloadPath.isEmpty() && !file.flush())
        throw failure(QStringLiteral("cannot write %1").arg(downloadPath));
    co_return body;
}

QCoro::Task<std::optional<UpdateFound>> Updater::check()
{
    int status = 0;
    const QByteArray manifest
        = co_await fetch(m_config.manifestUrl, m_config.maxManifestBytes, &status, QString());
    // A 204 answer means no update, without parsing an empty body.
    if (status == 204)
        co_return std::nullopt;
    QString error;
    std::optional<UpdateFound> found
        = findUpdate(manifest, m_config.runningVersion, m_config.platformKeys, &error);
    // No result with an empty error means the version is up to date. Any error text becomes an
    // exception.
    if (!error.isEmpty())
        throw failure(error);
    co_return found;
}

QCoro::Task<QString> Updater::downloadAndInstall(UpdateFound update)
{
    // A folder only this user can read, gone when this function ends whatever happens.
    QTemporaryDir folder;
    // QTemporaryDir removes the folder and its contents when this coroutine ends.
    if (!folder.isValid())
        throw failure(QStringLiteral("no temporary folder: %1").arg(folder.errorString()));
    const QString package = folder.filePath(QStringLiteral("package"));
    int status = 0;
    co_await fetch(update.url, m_config.maxPackageBytes, &status, package);

    // The signature is checked before the package's bytes are inspected or unpacked.
    const VerifyResult verified = verifyFile(package, update.signature, m_config.publicKey);
    if (!verified.ok)
        throw failure(QStringLiteral("the package's signature does not hold: %1").arg(verified.error));
    co_return installOnThisSystem(package, folder.path());
}

QString Updater::installOnThisSystem(const QString &package, const QString &folder)
{
#ifdef Q_OS_WIN
    QString installer = package;
    InstallerKind kind = InstallerKind::Nsis;
    QString error;
    switch (detectKind(package)) {
    case PackageKind::NsisExe:
        installer = folder + QStringLiteral("/installer.exe");
        if (!QFile::rename(package, installer))
            throw failure(QStringLiteral("cannot name the installer"));
        break;
    case PackageKind::Msi:
        kind = InstallerKind::Msi;
        installer = folder + QStringLiteral("/installer.msi");
        if (!QFile::rename(package, installer))
            throw failure(QStringLiteral("cannot name the installer"));
        break;
    case PackageKind::Zip:
        if (!extractInstaller(package, folder, &installer, &kind, &error))
            throw failure(error);
        break;
    default:
        throw failure(QStringLiteral("the package is neither an installer nor an archive holding one"));
    }
    // The installer outlives this process: its folder must stay.
    const QString kept
        = QDir::temp().filePath(QStringLiteral("marevo-update-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(kept);
    const QString keptInstaller = kept + u'/' + QFileInfo(installer).fileName();
    // Removed first because QFile::copy will not overwrite an existing file.
    QFile::remove(keptInstaller);
    if (!QFile::copy(installer, keptInstaller))
        throw failure(QStringLiteral("cannot keep the installer"));
    const InstallerCommand command = installerCommand(kind, QDir::toNativeSeparators(keptInstaller),
        m_config.arguments, qEnvironmentVariable("SYSTEMROOT"));
    // msiexec reads its own quoting, not the C runtime's: the command line is given as written.
    QProcess installerProcess;
    // The program and its arguments come from installerCommand, which is given the installer's
    // native path and the system root.
    installerProcess.setProgram(command.program);
    installerProcess.setNativeArguments(nativeArguments(kind, command.arguments));
    if (!installerProcess.startDetached())
        throw failure(QStringLiteral("the installer did not start"));
    // Flushes all C stdio streams before leaving, because std::exit does not return and this
    // function never produces a result on Windows.
    std::fflush(nullptr);
    std::exit(0);
#else
    // Outside Windows the package is an archive holding the new executable, nothing else.
    if (detectKind(package) != PackageKind::Zip)
        throw failure(QStringLiteral("the package is not an archive"));
    const QString unpacked = folder + QStringLiteral("/marevo");
    QString error;
    // Only the entry named exactly "marevo" is taken, and it is bounded by the same limit as the
    // download.
    if (!extractEntry(package, QStringLiteral("marevo"), unpacked, m_config.maxPackageBytes, &error))
        throw failure(error);
    if (!replaceExecutable(unpacked, m_config.executablePath, &error))
        throw failure(error);
    return m_config.executablePath;
#endif
}

bool Updater::relaunch(const QString &executable) const
{
    // The new executable gets the same arguments this run was given.
    return QProcess::startDetached(executable, m_config.arguments);
}

bool replaceExecutable(const QString &replacement, const QString &target, QString *error)
{
    const QFileInfo info(target);
    if (!info.exists()) {
        *error = QStringLiteral("nothing to replace at %1").arg(target);
        return false;
    }
    const QString staged
        = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".update");
    // Clears leftovers from an earlier attempt, because QFile::copy refuses an existing
    // destination.
    QFile::remove(staged);
    if (!QFile::copy(replacement, staged)) {
        *error = QStringLiteral("cannot write beside %1").arg(target);
        return false;
    }
    // Taking the target's permissions keeps the replacement executable, with the same access as
    // before.
    if (!QFile::setPermissions(staged, QFile::permissions(target))) {
        QFile::remove(staged);
        *error = QStringLiteral("cannot set the permissions of %1").arg(staged);
        return false;
    }
    // rename(2) replaces the target atomically; QFile::rename refuses an existing target.
    if (std::rename(
            QFile::encodeName(staged).constData(), QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        QFile::remove(staged);
        *error = QStringLiteral("cannot replace %1").arg(target);
        return false;
    }
    return true;
}

} // namespace marevo::update
