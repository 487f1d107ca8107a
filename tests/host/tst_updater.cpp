// Updates against a real HTTPS server on loopback (a private certificate authority made with
// openssl) with packages signed by the real minisign tool: what is offered, what is refused, and
// the whole Linux path from the question to the new executable running.
#include "UpdateCheck.h"
#include "Updater.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <zip.h>

#include "Await.h"

using namespace marevo::update;

namespace {

// Waits up to 60 seconds for the program to finish. Success needs a normal exit with code 0. On
// any other outcome it logs the program, its arguments and its standard error, then returns false.
// Standard output is copied into output only on success.
bool run(
    const QString &program, const QStringList &arguments, const QString &folder, QByteArray *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so callers cannot tell it apart from an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate keeps a shorter write from leaving old bytes at the end of an existing file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A tiny HTTPS server: one answer per path, then the connection closes.
class TlsServer : public QObject
{
public:
    // One canned reply: an HTTP status and the exact bytes sent as the body.
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    // Loads the PEM certificate and RSA key into the server's TLS setup and handles every accepted
    // connection. It then listens on loopback port 0, so the system picks a free port, which url()
    // reads back. Returns false when listening fails.
    bool start(const QString &certificate, const QString &key)
    {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(QSslCertificate(readAll(certificate)));
        ssl.setPrivateKey(QSslKey(readAll(key), QSsl::Rsa));
        m_server.setSslConfiguration(ssl);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            // Several connections can be waiting by the time the signal is handled, so all of them
            // are taken in one pass.
            while (m_server.hasPendingConnections()) {
                auto *socket = static_cast<QSslSocket *>(m_server.nextPendingConnection());
                // A request can arrive over several readyRead signals, so each connection collects
                // its bytes in its own heap buffer. The disconnected handler frees that buffer.
                auto *buffer = new QByteArray;
                connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // Nothing is answered until the blank line that ends the headers has arrived.
                    // Any request body is ignored.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    // The request line has the form "GET /pkg/good.zip HTTP/1.1", so the second
                    // space-separated field, "/pkg/good.zip", is the lookup key. A query string
                    // would stay part of that key.
                    const QByteArray path = buffer->split(' ').value(1);
                    // Every request is counted, including those that end up with the 404 below, so
                    // tests can assert that a path was never fetched.
                    ++requests[QString::fromLatin1(path)];
                    const Answer answer = answers.value(QString::fromLatin1(path), Answer {404, "no"});
                    // Content-Length tells the client where the body ends. The close header and
                    // the disconnect that follows limit each connection to one request.
                    socket->write("HTTP/1.1 " + QByteArray::number(answer.status)
                        + " X\r\nContent-Length: " + QByteArray::number(answer.body.size())
                        + "\r\nConnection: close\r\n\r\n" + answer.body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QSslSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    socket->deleteLater();
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Filled by tests before the updater fetches anything, keyed by exact request path.
    QHash<QString, Answer> answers;
    // Requests seen per path since the server started. The count is never reset between tests.
    QHash<QString, int> requests;

private:
    QSslServer m_server;
};

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TlsServer m_server;
    // The private authority, given to the updater as extra CA certificates. It is the only way the
    // server certificate can be verified.
    QList<QSslCertificate> m_authority;
    QString m_publicKey; // base64 of the public-key file
    QString m_otherPublicKey;

    // Absolute path of a file inside the shared temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The signature text the manifest carries: base64 of the .minisig file.
    QString sign(const QString &file, const QString &secretKey,
        const QString &trusted = QStringLiteral("marevo 1.0.4"))
    {
        // Removes any old .minisig first, so a failed run cannot leave an earlier signature behind
        // to be read and returned.
        QFile::remove(file + ".minisig");
        // -t sets the trusted comment, which minisign signs together with the file. The default
        // text is what the tampered-comment case rewrites. An empty string comes back on failure.
        if (!run("minisign", {"-S", "-s", secretKey, "-m", file, "-t", trusted}, m_dir.path()))
            return {};
        return QString::fromLatin1(readAll(file + ".minisig").toBase64());
    }

    // A Linux package: a zip whose one entry `marevo` is a script that writes its arguments
    // to the file named by MAREVO_TEST_MARKER.
    QString makePackage(const QString &name, const QByteArray &script)
    {
        // Each package name gets its own content folder, so building one package does not change
        // the script of another.
        const QString folder = path(name + "-content");
        QDir().mkpath(folder);
        write(folder + "/marevo", script);
        // Owner-only read, write and execute. This differs from the installed file's mode, so a
        // test can tell whether an install kept the old mode.
        QFile::setPermissions(folder + "/marevo", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString zip = path(name + ".zip");
        // zip adds to an existing archive instead of replacing it, so a leftover archive is
        // deleted first.
        QFile::remove(zip);
        // -j stores the file without its folder, so the only entry is named "marevo". -q silences
        // the listing.
        if (!run("zip", {"-q", "-j", zip, folder + "/marevo"}, m_dir.path()))
            return {};
        return zip;
    }

    QByteArray manifest(
        const QString &version, const QString &key, const QString &url, const QString &signature)
    {
        // check() reads notes and pub_date back as UpdateFound::body and date. It compares them
        // with the texts written here.
        return QJsonDocument(
            QJsonObject {{"version", version}, {"notes", "Correcciones"},
                {"pub_date", "2026-12-01T10:00:00Z"},
                {"platforms", QJsonObject {{key, QJsonObject {{"url", url}, {"signature", signature}}}}}})
            .toJson();
    }

    UpdaterConfig config(const QString &manifestPath, const QString &executable = {})
    {
        // The running version 1.0.3 makes the 1.0.4 manifests newer. The arguments are what the
        // relaunch test expects the new executable to receive.
        UpdaterConfig c;
        c.manifestUrl = QUrl(m_server.url(manifestPath));
        c.publicKey = m_publicKey;
        c.runningVersion = "1.0.3";
        c.platformKeys = {"linux-x86_64"};
        c.extraCaCertificates = m_authority;
        c.executablePath = executable;
        c.arguments = {"/bible/juan/3", "--service-url", "http://127.0.0.1:9"};
        return c;
    }

    // A stand-in for the running executable, with its own mode.
    QString runningExecutable()
    {
        const QString exe = path("installed/marevo");
        QDir().mkpath(path("installed"));
        // The file is recreated on every call, so each test starts from the same contents whatever
        // an earlier install did.
        QFile::remove(exe);
        write(exe, "#!/bin/sh\necho old\n");
        // Group read and execute are added so the mode differs from a package entry's owner-only
        // mode.
        QFile::setPermissions(
            exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        return exe;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("minisign").isEmpty(),
            "minisign is missing: run scripts/setup-deps");
        // Every file below, including keys, certificates and packages, lives in this one folder
        // for the whole run.
        QVERIFY(m_dir.isValid());
        // A private authority and a certificate for 127.0.0.1 signed by it.
        write(path("ext.cnf"), "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        // Self-signed authority valid for two days. -nodes leaves the key unencrypted, so no
        // passphrase prompt blocks the run.
        QVERIFY(run("openssl",
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt", "-days",
                "2", "-subj", "/CN=Marevo Test Authority"},
            m_dir.path()));
        QVERIFY(run("openssl",
            {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                "/CN=127.0.0.1"},
            m_dir.path()));
        QVERIFY(run("openssl",
            {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                "-out", "server.crt", "-days", "2", "-extfile", "ext.cnf"},
            m_dir.path()));
        m_authority = QSslCertificate::fromPath(path("ca.crt"));
        // ca.crt must hold exactly one certificate, or the trust list would differ from what the
        // tests assume.
        QCOMPARE(m_authority.size(), 1);
        QVERIFY(m_server.start(path("server.crt"), path("server.key")));

        // -W makes keys without a password, so the later signing runs need no prompt. The release
        // key is the one config() trusts; the other key signs a package that must be refused.
        QVERIFY(run("minisign", {"-G", "-W", "-p", "release.pub", "-s", "release.key"}, m_dir.path()));
        QVERIFY(run("minisign", {"-G", "-W", "-p", "other.pub", "-s", "other.key"}, m_dir.path()));
        // The config holds base64 of the whole public-key file, comment line included, not just
        // the key line.
        m_publicKey = QString::fromLatin1(readAll(path("release.pub")).toBase64());
        m_otherPublicKey = QString::fromLatin1(readAll(path("other.pub")).toBase64());
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("found"); // version found, "" for none, "!" for a failure
        // No row fetches this URL, because check only reads the manifest. The rows with this
        // signature text still expect 1.0.4 to be found.
        const QString url = "https://127.0.0.1/p.zip";
        QTest::newRow("same version")
            << manifest("1.0.3", "linux-x86_64", url, "c2ln") << 200 << QStringList {"linux-x86_64"} << "";
        QTest::newRow("older version")
            << manifest("1.0.2", "linux-x86_64", url, "c2ln") << 200 << QStringList {"linux-x86_64"} << "";
        QTest::newRow("newer version") << manifest("1.0.4", "linux-x86_64", url, "c2ln") << 200
                                       << QStringList {"linux-x86_64"} << "1.0.4";
        // The manifest offers only "windows-x86_64". The update is still found through the second
        // key of the list once the first key has no entry.
        QTest::newRow("fallback key") << manifest("1.0.4", "windows-x86_64", url, "c2ln") << 200
                                      << QStringList {"windows-x86_64-nsis", "windows-x86_64"} << "1.0.4";
        // A manifest with no entry for any listed key is an error rather than "no update".
        QTest::newRow("no entry for this platform")
            << manifest("1.0.4", "darwin-aarch64", url, "c2ln") << 200 << QStringList {"linux-x86_64"} << "!";
        // An empty 204 reply means there is no update, not a failure.
        QTest::newRow("no content") << QByteArray() << 204 << QStringList {"linux-x86_64"} << "";
        QTest::newRow("server error") << QByteArray("{}") << 500 << QStringList {"linux-x86_64"} << "!";
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << QStringList {"linux-x86_64"} << "!";
        // 2 << 20 is 2097152 spaces, about 2 MiB, which the updater must refuse.
        QTest::newRow("too large") << QByteArray(2 << 20, ' ') << 200 << QStringList {"linux-x86_64"} << "!";
    }
    void check()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QStringList, keys);
        QFETCH(QString, found);
        // Each row gets its own path, for example "same version" becomes "/check/same-version", so
        // no row can be served an earlier row's answer.
        const QString where = "/check/" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        m_server.answers[where] = {status, answer};
        UpdaterConfig c = config(where);
        c.platformKeys = keys;
        Updater updater(c);
        try {
            // await drives the asynchronous check to its end. An empty optional maps to "" and a
            // thrown UpdateError to "!".
            const std::optional<UpdateFound> update = marevo::test::await(updater.check());
            QCOMPARE(update ? update->version : QString(), found);
            if (update) {
                QCOMPARE(update->currentVersion, QStringLiteral("1.0.3"));
                QCOMPARE(update->body, QStringLiteral("Correcciones"));
                QCOMPARE(update->date, QStringLiteral("2026-12-01T10:00:00Z"));
            }
        } catch (const UpdateError &e) {
            // A throw is correct only for rows expecting "!"; otherwise the error text is
            // reported.
            QVERIFY2(found == u"!", e.what());
        }
    }

    void onlyHttps()
    {
        UpdaterConfig c = config("/x");
        // The https URL from config() is swapped for a plain http one, and the check must throw
        // UpdateError for it.
        c.manifestUrl = QUrl("http://127.0.0.1:1/latest.json");
        Updater updater(c);
        QVERIFY_THROWS_EXCEPTION(UpdateError, marevo::test::await(updater.check()));
    }

    // Whatever is wrong with a package, the running executable is left exactly as it was.
    void refusedPackages_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("signed with another key") << "other key";
        QTest::newRow("package changed after signing") << "tampered package";
        QTest::newRow("trusted comment changed") << "tampered comment";
        QTest::newRow("signature not base64") << "bad base64";
        QTest::newRow("signature cut short") << "truncated";
        QTest::newRow("not an archive") << "plain file";
        QTest::newRow("archive entry climbing out") << "climbing entry";
        QTest::newRow("archive without the executable") << "no executable";
    }
    void refusedPackages()
    {
        QFETCH(QString, fault);
        const QString tag = QString(fault).replace(' ', '-');
        // Every row first builds a valid package. Only some branches below replace it.
        QString package = makePackage(tag, "#!/bin/sh\necho new\n");
        QVERIFY(!package.isEmpty());
        QString signature;
        if (fault == u"plain file") {
            package = path(tag + ".bin");
            write(package, "#!/bin/sh\necho new\n");
        } else if (fault == u"climbing entry") {
            // The zip tool cleans such names, so the archive is written directly.
            package = path(tag + ".zip");
            QFile::remove(package);
            int status = 0;
            // libzip writes the entry name "../marevo" exactly as given.
            zip_t *archive
                = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status);
            QVERIFY(archive);
            static const char body[] = "#!/bin/sh\necho new\n";
            // sizeof body - 1 leaves out the terminating NUL. The last argument 0 tells libzip not
            // to free the static buffer.
            zip_source_t *source = zip_source_buffer(archive, body, sizeof body - 1, 0);
            QVERIFY(zip_file_add(archive, "../marevo", source, ZIP_FL_ENC_UTF_8) >= 0);
            QVERIFY(zip_close(archive) == 0);
        } else if (fault == u"no executable") {
            write(path("readme.txt"), "hola");
            package = path(tag + ".zip");
            QFile::remove(package);
            QVERIFY(run("zip", {"-q", "-j", package, path("readme.txt")}, m_dir.path()));
        }
        // Signing comes after the archive is final, so every fault except "other key" carries a
        // valid release signature for the package as built.
        signature = sign(package, fault == u"other key" ? path("other.key") : path("release.key"));
        QVERIFY(!signature.isEmpty());
        // Appending one byte after signing makes the served file differ from the signed one.
        if (fault == u"tampered package") {
            QFile file(package);
            QVERIFY(file.open(QIODevice::Append));
            file.write("x");
        } else if (fault == u"tampered comment") {
            // The .minisig text is decoded, its trusted comment changed and re-encoded. The signed
            // comment then no longer matches.
            QByteArray text = QByteArray::fromBase64(signature.toLatin1());
            text.replace("marevo 1.0.4", "marevo 9.9.9");
            signature = QString::fromLatin1(text.toBase64());
        } else if (fault == u"bad base64") {
            signature = "@@@ not base64 @@@";
        } else if (fault == u"truncated") {
            // Keeps only the first 60 bytes of the decoded .minisig.
            signature = QString::fromLatin1(QByteArray::fromBase64(signature.toLatin1()).left(60).toBase64());
        }
        // The package is read here, after any tampering above, so the server sends the faulty
        // bytes.
        m_server.answers["/pkg/" + tag] = {200, readAll(package)};

        const QString exe = runningExecutable();
        const QByteArray before = readAll(exe);
        const auto mode = QFile::permissions(exe);
        Updater updater(config("/unused", exe));
        // The offer is built by hand, so check() is never called in this test.
        UpdateFound update;
        update.version = "1.0.4";
        update.url = QUrl(m_server.url("/pkg/" + tag));
        update.signature = signature;
        QVERIFY_THROWS_EXCEPTION(UpdateError, marevo::test::await(updater.downloadAndInstall(update)));
        QCOMPARE(readAll(exe), before);
        QCOMPARE(QFile::permissions(exe), mode);
        // No file with this name may remain beside the executable after a refused install.
        QVERIFY(!QFile::exists(path("installed/.marevo.update")));
    }

    // The question, then on consent: download, verification, the executable replaced in place with
    // its mode kept, and the new one started with the same arguments.
    void questionInstallAndRelaunch()
    {
        const QString marker = path("relaunched.txt");
        // The relaunched script reads the marker path from its environment, which child processes
        // inherit from this test process.
        qputenv("MAREVO_TEST_MARKER", QFile::encodeName(marker));
        // The script writes its arguments into the marker file. Its contents therefore prove both
        // that the new file ran and what it was given.
        const QByteArray script = "#!/bin/sh\necho \"$@\" > \"$MAREVO_TEST_MARKER\"\n";
        const QString package = makePackage("good", script);
        m_server.answers["/pkg/good.zip"] = {200, readAll(package)};
        m_server.answers["/latest.json"] = {200,
            manifest(
                "1.0.4", "linux-x86_64", m_server.url("/pkg/good.zip"), sign(package, path("release.key")))};
        const QString exe = runningExecutable();
        const auto mode = QFile::permissions(exe);

        UpdateCheck *check = UpdateCheck::instance();
        bool quit = false;
        // The callback only sets a flag, so the test learns that the relaunch step was reached.
        check->setAfterRelaunch([&] { quit = true; });

        // Declined: nothing downloaded, and the next start asks again.
        check->reset();
        check->start(config("/latest.json", exe));
        QTRY_VERIFY(check->asking());
        QCOMPARE(check->question(),
            QStringLiteral("Hay una nueva versión disponible (1.0.4). ¿Quieres actualizar ahora? "
                           "La aplicación se reiniciará al terminar."));
        check->decline();
        QCOMPARE(check->state(), QStringLiteral("idle"));
        // No request for the package proves that declining downloaded nothing.
        QCOMPARE(m_server.requests.value("/pkg/good.zip"), 0);
        check->start(config("/latest.json", exe)); // the same run never asks twice
        QCOMPARE(check->state(), QStringLiteral("idle"));

        check->reset(); // the next start
        check->start(config("/latest.json", exe));
        QTRY_VERIFY(check->asking());
        check->accept();
        // Download, verification and replacement all happen before the callback, hence the
        // 20-second allowance.
        QTRY_VERIFY_WITH_TIMEOUT(quit, 20000);
        QCOMPARE(readAll(exe), script);
        QCOMPARE(QFile::permissions(exe), mode);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        // echo joins the arguments with single spaces. trimmed() drops its trailing newline.
        QTRY_COMPARE(readAll(marker).trimmed(), QByteArray("/bible/juan/3 --service-url http://127.0.0.1:9"));
    }
};

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
