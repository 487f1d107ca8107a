/*
 * Checks the update machinery one piece at a time: version parsing and ordering, reading a
 * manifest into the download for this platform, verifying minisign signatures over bytes and over
 * files, building installer command lines that return the application's own arguments to it, and
 * recognising and unpacking downloaded packages. initTestCase makes real signatures with the
 * minisign tool: two key pairs, and one payload signed both prehashed and legacy. The verify rows
 * then change those outputs line by line. Archives are written with libzip so that names the zip
 * tool would rewrite can be used, and command lines are checked by splitting them back with
 * Windows rules.
 */
#include "InstallerCommand.h"
#include "Minisign.h"
#include "PackageArchive.h"
#include "SemVer.h"
#include "UpdateManifest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

using namespace marevo::update;

// Lets both enums be used as QTest data columns.
Q_DECLARE_METATYPE(InstallerKind)
Q_DECLARE_METATYPE(PackageKind)

namespace {

// A file that cannot be read returns empty, and the comparison that follows then fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // True only when the whole buffer was written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Bytes that do not repeat within a block, so a hash over a mis-chunked read cannot match.
QByteArray payload(qsizetype size, quint32 seed)
{
    // The generator is seeded, so a given seed gives the same bytes on every run, and different
    // seeds keep the test files distinct from each other.
    QRandomGenerator rng(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(rng.bounded(256));
    return out;
}

QString b64(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

// Splits a command line the way the C runtime does (CommandLineToArgvW), the rules the
// application's start-up code applies to what the installer hands it.
QStringList splitWindowsCommandLine(const QString &line)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool hasArg = false;
    // hasArg tells an empty quoted argument apart from no argument: a pair of quotes gives one
    // empty string, while a run of spaces gives nothing.
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line.at(i);
        // Backslashes count only before a quote: 2n backslashes then a quote give n backslashes
        // and the quote toggles quoting, while 2n+1 give n backslashes and a literal quote. For
        // example, a, three backslashes, a quote and b give a\"b.
        if (c == u'\\') {
            qsizetype n = 0;
            while (i < line.size() && line.at(i) == u'\\') {
                ++n;
                ++i;
            }
            if (i < line.size() && line.at(i) == u'"') {
                current += QString(n / 2, u'\\');
                if (n % 2) {
                    current += u'"';
                    ++i;
                }
            } else {
                // Backslashes that are not followed by a quote are kept as they are, so a path
                // such as C:\a\b passes through unchanged.
                current += QString(n, u'\\');
            }
            hasArg = true;
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            hasArg = true;
            ++i;
        } else if ((c == u' ' || c == u'\t') && !inQuotes) {
            if (hasArg)
                args << current;
            current.clear();
            hasArg = false;
            ++i;
        } else {
            current += c;
            hasArg = true;
            ++i;
        }
    }
    // The last argument has no separator after it, so it is added here.
    if (hasArg)
        args << current;
    return args;
}

// An entry whose name ends in "/" is written as a directory, and its content is ignored.
struct ZipEntry
{
    QByteArray name;
    QByteArray content;
};

// Written with libzip itself: the zip tool would clean up the hostile names these tests need.
bool makeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int err = 0;
    // ZIP_TRUNCATE replaces any file already at path.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const ZipEntry &e : entries) {
        if (e.name.endsWith('/')) {
            if (zip_dir_add(z, e.name.constData(), ZIP_FL_ENC_UTF_8) < 0) {
                zip_discard(z);
                return false;
            }
            continue;
        }
        // The buffer must outlive zip_close, which is when libzip reads it.
        void *copy = malloc(size_t(e.content.size()));
        memcpy(copy, e.content.constData(), size_t(e.content.size()));
        // The last argument 1 tells libzip to free the copy itself when it is done with it.
        zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(e.content.size()), 1);
        // Names are added exactly as given, flagged as UTF-8, so names such as ../evil reach the
        // archive unchanged.
        if (!src || zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // Nothing reaches the disk until zip_close, so its result is the write result for the whole
    // archive.
    return zip_close(z) == 0;
}

// The leading bytes that detectKind takes as an MSI; the detect rows show that all eight are
// needed and seven are not enough.
const QByteArray msiMagic = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

} // namespace

// Key files and the signed payload stay in m_keys for the whole run. initTestCase must run first,
// because verify_data and verifyFileLimits use the signatures it makes.
class TestUpdateCore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_keys;
    QString m_pub; // base64 of the public-key file
    QString m_pubLine; // the key line alone
    QString m_otherPub; // a second key pair's public key
    QByteArray m_data; // signed content, several read blocks long
    QByteArray m_sigED; // .minisig file texts over m_data
    // This is the legacy text, whose algorithm bytes begin with "Ed"; m_sigED above is the
    // prehashed one beginning with "ED", as initTestCase checks.
    QByteArray m_sigEd;

    // Runs the tool with no time limit; it returns false, and logs the tool's stderr, on a crash
    // or a nonzero exit.
    bool minisign(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("minisign"), arguments);
        p.closeWriteChannel(); // never wait on a password prompt
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << "minisign" << arguments << p.readAllStandardError();
            return false;
        }
        return true;
    }

    QString keyPath(const QString &name) const { return m_keys.filePath(name); }

    // Signs m_data with the first key; returns the .minisig text.
    QByteArray sign(bool legacy, const QString &comment)
    {
        // The two variants write to separate files, so the legacy signature does not replace the
        // prehashed one; -t sets the trusted comment that verify returns on success.
        const QString file = keyPath(QStringLiteral("data.bin"));
        const QString sig
            = keyPath(legacy ? QStringLiteral("data.l.minisig") : QStringLiteral("data.minisig"));
        QStringList args = {QStringLiteral("-S"), QStringLiteral("-s"), keyPath(QStringLiteral("sec")),
            QStringLiteral("-m"), file, QStringLiteral("-x"), sig, QStringLiteral("-t"), comment};
        // -l makes the legacy variant, whose "Ed" algorithm bytes initTestCase checks.
        if (legacy)
            args << QStringLiteral("-l");
        return minisign(args) ? readAll(sig) : QByteArray();
    }

    // Replaces one line of a .minisig text.
    static QByteArray withLine(const QByteArray &sigText, int line, const QByteArray &replacement)
    {
        // Lines count from 0: untrusted comment, signature, trusted comment, global signature, as
        // the verify rows use them. The trailing line break becomes an empty last element, which
        // join puts back.
        QList<QByteArray> lines = sigText.split('\n');
        lines[line] = replacement;
        return lines.join('\n');
    }

    // Changes the decoded bytes of a base64 line.
    template<typename Edit> static QByteArray editLine(const QByteArray &sigText, int line, Edit edit)
    {
        // Decodes the line, lets edit change the bytes and encodes them again, so the line stays
        // valid base64 and only its decoded content differs.
        QByteArray raw = QByteArray::fromBase64(sigText.split('\n').at(line));
        edit(raw);
        return withLine(sigText, line, raw.toBase64());
    }

private slots:
    void initTestCase()
    {
        // Fails instead of skipping when the tool is missing, so the signature tests cannot pass
        // by not running.
        if (QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty())
            QFAIL("minisign is not installed; run ./scripts/setup-deps");
        QVERIFY(m_keys.isValid());
        QVERIFY(minisign({"-G", "-W", "-p", keyPath("pub"), "-s", keyPath("sec")}));
        QVERIFY(minisign({"-G", "-W", "-p", keyPath("pub2"), "-s", keyPath("sec2")}));
        const QByteArray pubFile = readAll(keyPath("pub"));
        m_pub = b64(pubFile);
        m_pubLine = QString::fromLatin1(pubFile.split('\n').at(1));
        m_otherPub = b64(readAll(keyPath("pub2")));

        // 200 KiB plus 17 bytes is not a whole number of KiB, so a file reader must cross block
        // boundaries and also handle a short last block.
        m_data = payload(200 * 1024 + 17, 7);
        QVERIFY(writeAll(keyPath("data.bin"), m_data));
        m_sigED = sign(false, QStringLiteral("marevo 1.0.4"));
        m_sigEd = sign(true, QStringLiteral("marevo 1.0.4 legacy"));
        // The first bytes of the decoded signature line tell the kinds apart: "ED" for prehashed
        // and "Ed" for legacy.
        QVERIFY(QByteArray::fromBase64(m_sigED.split('\n').at(1)).startsWith("ED"));
        QVERIFY(QByteArray::fromBase64(m_sigEd.split('\n').at(1)).startsWith("Ed"));
    }

    // ---- versions ----

    void semverParse_data()
    {
        // In valid rows the normalised text differs from the input only by dropping one lower-case
        // leading v; pre-release and build parts are kept as written.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised"); // empty: refused

        QTest::newRow("plain") << "1.0.3"
                               << "1.0.3";
        QTest::newRow("leading v") << "v1.0.3"
                                   << "1.0.3";
        QTest::newRow("zeros") << "0.0.0"
                               << "0.0.0";
        QTest::newRow("pre-release and build") << "1.2.3-rc.1+build.005"
                                               << "1.2.3-rc.1+build.005";
        QTest::newRow("hyphens in identifiers") << "1.2.3-x-y--z.0"
                                                << "1.2.3-x-y--z.0";
        QTest::newRow("alphanumeric with leading zero") << "1.2.3-0a"
                                                        << "1.2.3-0a";
        // The largest value a 64-bit unsigned part can hold; one more, in the overflow rows below,
        // is refused.
        QTest::newRow("largest number") << "18446744073709551615.0.0"
                                        << "18446744073709551615.0.0";

        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only v") << "v"
                                << "";
        QTest::newRow("two parts") << "1.2"
                                   << "";
        QTest::newRow("four parts") << "1.2.3.4"
                                    << "";
        // Leading zeros are refused in numeric parts and in numeric pre-release identifiers, but
        // allowed in alphanumeric ones such as 0a.
        QTest::newRow("leading zero major") << "01.2.3"
                                            << "";
        QTest::newRow("leading zero patch") << "1.2.03"
                                            << "";
        QTest::newRow("leading zero numeric pre-release") << "1.2.3-01"
                                                          << "";
        QTest::newRow("empty pre-release") << "1.2.3-"
                                           << "";
        QTest::newRow("empty identifier") << "1.2.3-a..b"
                                          << "";
        QTest::newRow("empty build") << "1.2.3+"
                                     << "";
        QTest::newRow("empty build identifier") << "1.2.3+a..b"
                                                << "";
        // Identifiers allow only ASCII letters, digits and hyphens, so a non-ASCII letter or digit
        // is refused.
        QTest::newRow("bad character") << "1.2.3-beta!"
                                       << "";
        QTest::newRow("non-ASCII letter") << "1.2.3-bet\u00e1"
                                          << "";
        QTest::newRow("non-ASCII digit") << "\u0661.2.3"
                                         << "";
        QTest::newRow("two v") << "vv1.2.3"
                               << "";
        QTest::newRow("capital V") << "V1.2.3"
                                   << "";
        QTest::newRow("space before") << " 1.2.3"
                                      << "";
        QTest::newRow("space after") << "1.2.3 "
                                     << "";
        QTest::newRow("negative") << "1.-2.3"
                                  << "";
        QTest::newRow("sign") << "+1.2.3"
                              << "";
        QTest::newRow("major overflows") << "18446744073709551616.0.0"
                                         << "";
        QTest::newRow("pre-release number overflows") << "1.0.0-18446744073709551616"
                                                      << "";
    }
    void semverParse()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        const auto v = SemVer::parse(text);
        // An empty expected string marks text that must be refused.
        QCOMPARE(v.has_value(), !normalised.isEmpty());
        if (v)
            QCOMPARE(v->toString(), normalised);
    }

    // order is the sign of compare(a, b); the test also swaps the arguments and expects the
    // opposite sign.
    void semverCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");

        QTest::newRow("patch") << "1.0.3"
                               << "1.0.4" << -1;
        QTest::newRow("same") << "1.0.3"
                              << "1.0.3" << 0;
        QTest::newRow("v prefix is the same version") << "v1.0.3"
                                                      << "1.0.3" << 0;
        // Parts compare as numbers, so 10 ranks above 9.
        QTest::newRow("numeric not textual") << "1.10.0"
                                             << "1.9.0" << 1;
        QTest::newRow("major beats minor") << "2.0.0"
                                           << "1.99.99" << 1;
        // A pre-release ranks below its own release but above any earlier release.
        QTest::newRow("pre-release below release") << "1.0.4-beta.1"
                                                   << "1.0.4" << -1;
        QTest::newRow("pre-release above older release") << "1.0.4-beta.1"
                                                         << "1.0.3" << 1;
        // Build metadata never changes the order.
        QTest::newRow("build ignored") << "1.0.4+abc"
                                       << "1.0.4+xyz" << 0;
        QTest::newRow("build ignored on pre-release") << "1.0.4-rc.1+1"
                                                      << "1.0.4-rc.1" << 0;
        QTest::newRow("huge numbers") << "18446744073709551615.0.0"
                                      << "18446744073709551614.0.0" << 1;
        // Numeric pre-release identifiers compare as numbers even at the 64-bit limit, not as
        // text.
        QTest::newRow("huge pre-release numbers") << "1.0.0-18446744073709551615"
                                                  << "1.0.0-9" << 1;
        // Alphanumeric identifiers compare by ASCII code, where capitals come before lower case,
        // so Beta ranks below alpha.
        QTest::newRow("case-sensitive ASCII") << "1.0.0-Beta"
                                              << "1.0.0-alpha" << -1;
    }
    void semverCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto va = SemVer::parse(a);
        const auto vb = SemVer::parse(b);
        QVERIFY(va && vb);
        // compare may return any magnitude, so qBound reduces it to -1, 0 or 1 before the
        // comparison.
        QCOMPARE(qBound(-1, compare(*va, *vb), 1), order);
        QCOMPARE(qBound(-1, compare(*vb, *va), 1), -order);
    }

    // The precedence example chain: every earlier version is below every later one.
    void semverChain()
    {
        const QStringList chain = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
            "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1-0", "1.0.1"};
        for (qsizetype i = 0; i < chain.size(); ++i) {
            for (qsizetype j = 0; j < chain.size(); ++j) {
                const auto a = SemVer::parse(chain[i]);
                const auto b = SemVer::parse(chain[j]);
                QVERIFY2(a && b, qPrintable(chain[i] + u' ' + chain[j]));
                const int c = compare(*a, *b);
                QVERIFY2(i < j ? c < 0 : (i > j ? c > 0 : c == 0), qPrintable(chain[i] + u' ' + chain[j]));
            }
        }
    }

    // ---- manifest ----

    void manifest_data()
    {
        // running is the installed version, and keys are the platform names tried in order; an
        // expected URL means an update must be found.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("url"); // expected download; empty: no update
        QTest::addColumn<bool>("error");

        // Windows tries the installer-specific key before the generic one.
        const QStringList windows = {"windows-x86_64-nsis", "windows-x86_64"};
        const QStringList linux = {"linux-x86_64"};
        // Wraps the entries in a manifest for 1.0.4 with notes, so each row only varies its
        // platform entries.
        const auto platforms = [](const QByteArray &entries) {
            return "{\"version\":\"1.0.4\",\"notes\":\"Mejoras\",\"platforms\":{" + entries + "}}";
        };
        // Slashes are escaped in the JSON text, and the parsed URL must still come out plain.
        const QByteArray winEntry
            = "\"windows-x86_64\":{\"url\":\"https:\\/\\/u.example\\/win.zip\",\"signature\":\"c2ln\"}";
        const QByteArray nsisEntry
            = "\"windows-x86_64-nsis\":{\"url\":\"https:\\/\\/u.example\\/nsis.zip\",\"signature\":\"c2ln\"}";
        const QByteArray linuxEntry
            = "\"linux-x86_64\":{\"url\":\"https:\\/\\/u.example\\/linux.zip\",\"signature\":\"c2ln\"}";

        QTest::newRow("same version: no update") << platforms(winEntry) << "1.0.4" << windows << "" << false;
        QTest::newRow("older version: no update") << platforms(winEntry) << "1.1.0" << windows << "" << false;
        // 1.0.4-beta.2 ranks below 1.0.4, so the release counts as an update.
        QTest::newRow("release replaces its pre-release")
            << platforms(winEntry) << "1.0.4-beta.2" << windows << "https://u.example/win.zip" << false;
        // The nsis key is missing, so the generic Windows entry is used and the Linux entry is
        // ignored.
        QTest::newRow("fallback key") << platforms(winEntry + "," + linuxEntry) << "1.0.3" << windows
                                      << "https://u.example/win.zip" << false;
        // When both entries are present, the order of the keys decides, not the order in the JSON.
        QTest::newRow("first key wins") << platforms(winEntry + "," + nsisEntry) << "1.0.3" << windows
                                        << "https://u.example/nsis.zip" << false;
        QTest::newRow("linux") << platforms(winEntry + "," + linuxEntry) << "1.0.3" << linux
                               << "https://u.example/linux.zip" << false;
        // Without platforms, url and signature sit at the top level and serve any platform; the
        // version "v1.0.4" is accepted with its prefix.
        QTest::newRow("single platform") << QByteArray(
            "{\"version\":\"v1.0.4\",\"url\":\"https://u.example/one.zip\",\"signature\":\"c2ln\"}")
                                         << "1.0.3" << linux << "https://u.example/one.zip" << false;
        // "No update" is decided before the platform is looked up, so a missing entry is not an
        // error here.
        QTest::newRow("no update needs no entry")
            << platforms(linuxEntry) << "1.0.4" << windows << "" << false;

        // From here on every row is an error with no update, and the message must be set.
        QTest::newRow("no entry for this platform")
            << platforms(linuxEntry) << "1.0.3" << windows << "" << true;
        // Only absolute https download URLs are accepted.
        QTest::newRow("http url") << platforms(
            "\"linux-x86_64\":{\"url\":\"http://u.example/l.zip\",\"signature\":\"c2ln\"}")
                                  << "1.0.3" << linux << "" << true;
        QTest::newRow("relative url")
            << platforms("\"linux-x86_64\":{\"url\":\"/l.zip\",\"signature\":\"c2ln\"}") << "1.0.3" << linux
            << "" << true;
        QTest::newRow("file url") << platforms(
            "\"linux-x86_64\":{\"url\":\"file:///tmp/l.zip\",\"signature\":\"c2ln\"}")
                                  << "1.0.3" << linux << "" << true;
        QTest::newRow("empty signature")
            << platforms("\"linux-x86_64\":{\"url\":\"https://u.example/l.zip\",\"signature\":\"\"}")
            << "1.0.3" << linux << "" << true;
        QTest::newRow("no signature") << platforms("\"linux-x86_64\":{\"url\":\"https://u.example/l.zip\"}")
                                      << "1.0.3" << linux << "" << true;
        QTest::newRow("entry not an object")
            << platforms("\"linux-x86_64\":\"https://u.example/l.zip\"") << "1.0.3" << linux << "" << true;
        QTest::newRow("platforms not an object")
            << QByteArray("{\"version\":\"1.0.4\",\"platforms\":[]}") << "1.0.3" << linux << "" << true;
        QTest::newRow("single platform without url")
            << QByteArray("{\"version\":\"1.0.4\",\"signature\":\"c2ln\"}") << "1.0.3" << linux << "" << true;
        QTest::newRow("unparsable") << QByteArray("{\"version\":") << "1.0.3" << linux << "" << true;
        QTest::newRow("not an object") << QByteArray("[\"1.0.4\"]") << "1.0.3" << linux << "" << true;
        QTest::newRow("no version") << QByteArray("{\"platforms\":{}}") << "1.0.3" << linux << "" << true;
        QTest::newRow("invalid version")
            << QByteArray("{\"version\":\"1.0\"}") << "1.0.3" << linux << "" << true;
        QTest::newRow("numeric version") << QByteArray("{\"version\":104}") << "1.0.3" << linux << "" << true;
        // When notes are present, they must be a string.
        QTest::newRow("notes not text")
            << platforms(linuxEntry).replace("\"Mejoras\"", "[1]") << "1.0.3" << linux << "" << true;
    }
    void manifest()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, running);
        QFETCH(QStringList, keys);
        QFETCH(QString, url);
        QFETCH(bool, error);

        // The message starts out non-empty, so the check below shows that findUpdate clears it
        // whenever there is no error.
        QString message = QStringLiteral("stale");
        const auto found = findUpdate(json, running, keys, &message);
        QCOMPARE(found.has_value(), !url.isEmpty());
        QCOMPARE(!message.isEmpty(), error);
        if (found) {
            QCOMPARE(found->url, QUrl(url));
            QCOMPARE(found->signature, QStringLiteral("c2ln"));
            // currentVersion carries back the running version exactly as it was passed in.
            QCOMPARE(found->currentVersion, running);
        }
    }

    void manifestFields()
    {
        // body keeps the decoded line break and the accented letter, rawJson is the manifest bytes
        // unchanged, and the query on the URL is kept.
        const QByteArray json = "{\"version\":\"1.0.4\",\"notes\":\"Corrige el proyector\\nY m\u00e1s\","
                                "\"pub_date\":\"2024-05-01T10:00:00Z\",\"platforms\":{\"linux-x86_64\":"
                                "{\"url\":\"https://u.example/l.zip?x=1\",\"signature\":\"c2lnbmF0dXJl\"}}}";
        QString error;
        const auto found
            = findUpdate(json, QStringLiteral("1.0.3"), {QStringLiteral("linux-x86_64")}, &error);
        QVERIFY2(found, qPrintable(error));
        QCOMPARE(found->currentVersion, QStringLiteral("1.0.3"));
        QCOMPARE(found->version, QStringLiteral("1.0.4"));
        QCOMPARE(found->body, QStringLiteral("Corrige el proyector\nY m\u00e1s"));
        QCOMPARE(found->date, QStringLiteral("2024-05-01T10:00:00Z"));
        QCOMPARE(found->rawJson, json);
        QCOMPARE(found->url, QUrl(QStringLiteral("https://u.example/l.zip?x=1")));
        QCOMPARE(found->signature, QStringLiteral("c2lnbmF0dXJl"));

        // A running version that is not a version is a build fault, reported rather than ignored.
        QVERIFY(!findUpdate(json, QStringLiteral("dev"), {QStringLiteral("linux-x86_64")}, &error));
        QVERIFY(!error.isEmpty());
    }

    // ---- signatures ----

    void verify_data()
    {
        // Signatures are base64 of the whole .minisig text; keys are either base64 of the key file
        // or the bare key line.
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("result"); // the trusted comment when accepted, else words of the error

        const QString ed = b64(m_sigED);
        const QString legacy = b64(m_sigEd);
        QByteArray tampered = m_data;
        // Flips one bit in the middle of the payload, away from both ends.
        tampered[100 * 1024] = char(tampered[100 * 1024] ^ 1);

        QTest::newRow("prehashed") << ed << m_pub << m_data << "marevo 1.0.4";
        QTest::newRow("bare key line") << ed << m_pubLine << m_data << "marevo 1.0.4";
        QTest::newRow("legacy") << legacy << m_pub << m_data << "marevo 1.0.4 legacy";
        // Line-ending and whitespace variants must all still be accepted.
        QTest::newRow("CRLF lines") << b64(QByteArray(m_sigED).replace("\n", "\r\n")) << m_pub << m_data
                                    << "marevo 1.0.4";
        QTest::newRow("no final line break") << b64(m_sigED.trimmed()) << m_pub << m_data << "marevo 1.0.4";
        QTest::newRow("surrounding spaces") << "  " + ed + "\n"
                                            << "\n" + m_pub + " " << m_data << "marevo 1.0.4";

        // The signature's key id names the first key, so the second key is refused on the key id
        // alone.
        QTest::newRow("other key") << ed << m_otherPub << m_data << "key id";
        {
            // The right key id over another public key: only the signature itself can tell.
            const QByteArray mine = QByteArray::fromBase64(m_pubLine.toLatin1());
            // The first 10 decoded bytes come from this key and the rest from the other key; the
            // row expects the key id to match and the check to fail only on the signature.
            const QByteArray other = QByteArray::fromBase64(readAll(keyPath("pub2")).split('\n').at(1));
            QTest::newRow("key id matches, key differs")
                << ed << b64(mine.first(10) + other.mid(10)) << m_data << "does not match the data";
        }
        QTest::newRow("tampered data") << ed << m_pub << tampered << "does not match the data";
        QTest::newRow("tampered data, legacy") << legacy << m_pub << tampered << "does not match the data";
        // Even one extra trailing zero byte must fail, so the whole length is covered.
        QTest::newRow("extra byte of data") << ed << m_pub << m_data + '\0' << "does not match the data";
        QTest::newRow("tampered signature")
            << b64(editLine(m_sigED, 1, [](QByteArray &r) { r[20] = char(r[20] ^ 1); })) << m_pub << m_data
            << "does not match the data";
        // Changing the trusted comment text or the global signature fails the trusted-comment
        // check, not the data check.
        QTest::newRow("tampered trusted comment")
            << b64(withLine(m_sigED, 2, "trusted comment: marevo 9.9.9")) << m_pub << m_data
            << "trusted comment signature is invalid";
        QTest::newRow("tampered global signature")
            << b64(editLine(m_sigED, 3, [](QByteArray &r) { r[0] = char(r[0] ^ 1); })) << m_pub << m_data
            << "trusted comment signature is invalid";
        // A legacy signature relabelled as prehashed is read under the other algorithm and fails
        // as a data mismatch, not as a format error.
        QTest::newRow("legacy signature relabelled prehashed")
            << b64(editLine(m_sigEd, 1, [](QByteArray &r) { r[1] = 'D'; })) << m_pub << m_data
            << "does not match the data";

        // Input that does not decode, and empty input, fail with a base64 error; base64 that
        // decodes but is cut short fails as malformed.
        QTest::newRow("bad base64") << "@@@@" << m_pub << m_data << "base64";
        QTest::newRow("bad key base64") << ed << "RWQ@" << m_data << "base64";
        QTest::newRow("empty signature") << "" << m_pub << m_data << "base64";
        // Dropping one character breaks the padding.
        QTest::newRow("padding missing") << ed.chopped(1) << m_pub << m_data << "base64";
        QTest::newRow("base64 cut short") << ed.left(ed.size() - 8) << m_pub << m_data << "malformed";
        QTest::newRow("file cut after signature line")
            << b64(m_sigED.split('\n').mid(0, 2).join('\n')) << m_pub << m_data << "malformed";
        QTest::newRow("extra line") << b64(m_sigED + "garbage\n") << m_pub << m_data << "malformed";
        // A blank line after the single trailing line break counts as an extra line.
        QTest::newRow("blank line at end") << b64(m_sigED + "\n") << m_pub << m_data << "malformed";
        QTest::newRow("no untrusted comment prefix")
            << b64(withLine(m_sigED, 0, "signature from minisign secret key")) << m_pub << m_data
            << "malformed";
        QTest::newRow("no trusted comment prefix")
            << b64(withLine(m_sigED, 2, "marevo 1.0.4")) << m_pub << m_data << "malformed";
        // The decoded signature line must have an exact length: one byte fewer or one byte more is
        // malformed.
        QTest::newRow("signature line one byte short")
            << b64(editLine(m_sigED, 1, [](QByteArray &r) { r.chop(1); })) << m_pub << m_data << "malformed";
        QTest::newRow("signature line one byte long")
            << b64(editLine(m_sigED, 1, [](QByteArray &r) { r += 'x'; })) << m_pub << m_data << "malformed";
        QTest::newRow("global signature short")
            << b64(editLine(m_sigED, 3, [](QByteArray &r) { r.chop(1); })) << m_pub << m_data << "malformed";
        // Only the algorithm bytes differ, so the error names the algorithm.
        QTest::newRow("unknown algorithm")
            << b64(editLine(m_sigED, 1, [](QByteArray &r) { r[1] = 'X'; })) << m_pub << m_data << "algorithm";
        {
            // A key whose algorithm bytes are changed, or whose length is one short, is malformed.
            QByteArray key = QByteArray::fromBase64(m_pubLine.toLatin1());
            key[1] = 'D';
            QTest::newRow("key of another algorithm") << ed << b64(key) << m_data << "malformed";
            QTest::newRow("key one byte short") << ed << b64(key.chopped(1)) << m_data << "malformed";
        }
        QTest::newRow("key file with extra line")
            << ed << b64(readAll(keyPath("pub")) + "x\n") << m_data << "malformed";
    }
    void verify()
    {
        QFETCH(QString, signature);
        QFETCH(QString, key);
        QFETCH(QByteArray, data);
        QFETCH(QString, result);
        // A row is accepted when its expected result is a trusted comment, and all of those start
        // with the same word.
        const bool accepted = result.startsWith(QStringLiteral("marevo"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("package.zip"));
        QVERIFY(writeAll(path, data));

        // Both entry points must give the same verdict on every row: verifyData on the bytes, and
        // verifyFile on the same bytes written to disk, so reading in chunks cannot change the
        // outcome.
        const VerifyResult fromData = verifyData(data, signature, key);
        const VerifyResult fromFile = verifyFile(path, signature, key);
        for (const VerifyResult &r : {fromData, fromFile}) {
            QCOMPARE(r.ok, accepted);
            if (accepted) {
                QCOMPARE(r.trustedComment, result);
                QVERIFY(r.error.isEmpty());
            } else {
                QVERIFY2(r.error.contains(result), qPrintable(r.error));
                QVERIFY(r.trustedComment.isEmpty());
            }
        }
    }

    void verifyFileLimits()
    {
        QTemporaryDir dir;
        // Legacy signatures need the whole file in memory: anything past the limit is refused
        // before reading (the file is sparse, so this costs no disk).
        const QString big = dir.filePath(QStringLiteral("big.zip"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // legacyLimit plus one byte is the smallest size that must be refused.
            QVERIFY(f.resize(legacyLimit + 1));
        }
        VerifyResult r = verifyFile(big, b64(m_sigEd), m_pub);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("too large")), qPrintable(r.error));

        // A missing file fails with a non-empty message.
        r = verifyFile(dir.filePath(QStringLiteral("missing.zip")), b64(m_sigED), m_pub);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    // ---- installer command lines ----

    void installer_data()
    {
        // program and arguments form the structured command; native is the single line handed to
        // the installer, which installer() splits back to check it.
        QTest::addColumn<InstallerKind>("kind");
        QTest::addColumn<QStringList>("appArguments");
        QTest::addColumn<QString>("systemRoot");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("native");

        const QString exe = QStringLiteral(R"(C:\Users\Ana María\AppData\Local\Temp\mv\installer.exe)");
        const QString msi = QStringLiteral(R"(C:\Users\Ana María\AppData\Local\Temp\mv\installer.msi)");
        // tricky holds a plain flag, a trailing backslash, embedded quotes, a backslash before a
        // quote and an empty argument; each one needs the right quoting to survive the round trip.
        const QStringList tricky = {QStringLiteral("--open"), QStringLiteral(R"(C:\Mis Documentos\)"),
            QStringLiteral(R"(di "hola")"), QStringLiteral(R"(a\"b)"), QString()};

        // NSIS gets fixed flags and then, after /ARGS, the application's arguments, each quoted
        // only when it needs to be.
        QTest::newRow("nsis without arguments")
            << InstallerKind::Nsis << QStringList() << QString() << exe
            << QStringList {"/P", "/R", "/UPDATE", "/ARGS"} << QStringLiteral("/P /R /UPDATE /ARGS");
        QTest::newRow("nsis with spaces and quotes")
            << InstallerKind::Nsis << tricky << QStringLiteral(R"(C:\Windows)") << exe
            << (QStringList {"/P", "/R", "/UPDATE", "/ARGS"} + tricky)
            << QStringLiteral(
                   R"(/P /R /UPDATE /ARGS --open "C:\Mis Documentos\\" "di \"hola\"" "a\\\"b" "")");
        // MSI runs msiexec from System32 under the system root and passes the application's
        // arguments as one LAUNCHAPPARGS property; in the native line every quote in that value is
        // doubled and the whole value is wrapped in quotes.
        QTest::newRow("msi with system root")
            << InstallerKind::Msi << tricky << QStringLiteral(R"(C:\Windows)")
            << QStringLiteral(R"(C:\Windows\System32\msiexec.exe)")
            << QStringList {"/i", msi, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
                   QStringLiteral(
                       R"(LAUNCHAPPARGS="--open" "C:\Mis Documentos\\" "di \"hola\"" "a\\\"b" "")")}
            << QStringLiteral(
                   R"(/i "C:\Users\Ana María\AppData\Local\Temp\mv\installer.msi" /passive )"
                   R"(/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="""--open"" ""C:\Mis Documentos\\"" )"
                   R"(""di \""hola\"""" ""a\\\""b"" """"")");
        // A trailing backslash on the system root does not produce a doubled separator.
        QTest::newRow("msi, system root with trailing backslash")
            << InstallerKind::Msi << QStringList {"--minimized"} << QStringLiteral(R"(D:\WINDOWS\)")
            << QStringLiteral(R"(D:\WINDOWS\System32\msiexec.exe)")
            << QStringList {"/i", msi, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
                   QStringLiteral(R"(LAUNCHAPPARGS="--minimized")")}
            << QStringLiteral(R"(/i "C:\Users\Ana María\AppData\Local\Temp\mv\installer.msi" /passive )"
                              R"(/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="""--minimized""")");
        // With no system root msiexec is named bare, and with no arguments LAUNCHAPPARGS is still
        // present but empty.
        QTest::newRow("msi without system root or arguments")
            << InstallerKind::Msi << QStringList() << QString() << QStringLiteral("msiexec.exe")
            << QStringList {"/i", msi, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS="}
            << QStringLiteral(R"(/i "C:\Users\Ana María\AppData\Local\Temp\mv\installer.msi" /passive )"
                              R"(/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="")");
    }
    void installer()
    {
        QFETCH(InstallerKind, kind);
        QFETCH(QStringList, appArguments);
        QFETCH(QString, systemRoot);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, native);

        const QString path = kind == InstallerKind::Nsis
            ? QStringLiteral(R"(C:\Users\Ana María\AppData\Local\Temp\mv\installer.exe)")
            : QStringLiteral(R"(C:\Users\Ana María\AppData\Local\Temp\mv\installer.msi)");
        const InstallerCommand command = installerCommand(kind, path, appArguments, systemRoot);
        QCOMPARE(command.program, program);
        QCOMPARE(command.arguments, arguments);
        const QString line = nativeArguments(kind, command.arguments);
        QCOMPARE(line, native);

        // What the application finally receives must be its own arguments, unchanged.
        QStringList received;
        if (kind == InstallerKind::Nsis) {
            // The installer hands on the text after /ARGS as it is.
            const QString marker = QStringLiteral("/ARGS");
            // Splitting the text after /ARGS must give back exactly the application's arguments.
            received = splitWindowsCommandLine(line.mid(line.indexOf(marker) + marker.size()));
        } else {
            // msiexec undoes its doubled quotes; the value is then the application's command line.
            const QString marker = QStringLiteral("LAUNCHAPPARGS=");
            // The structured value and the native text must agree once the outer quotes are
            // removed and doubled quotes halved; for example, """--minimized""" becomes
            // "--minimized".
            QString value = command.arguments.last().mid(marker.size());
            QString quoted = line.mid(line.indexOf(marker) + marker.size());
            // The bare pair of quotes written for no arguments becomes an empty value, which
            // matches "LAUNCHAPPARGS=" with nothing after it.
            if (quoted.startsWith(u'"'))
                quoted = quoted.mid(1).chopped(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            QCOMPARE(quoted, value);
            received = splitWindowsCommandLine(value);
        }
        QCOMPARE(received, appArguments);
    }

    void windowsQuoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("space") << "a b";
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("quote") << "a\"b";
        QTest::newRow("only quotes") << "\"\"";
        QTest::newRow("backslash inside") << "C:\\a\\b";
        QTest::newRow("trailing backslash with space") << "C:\\a b\\";
        QTest::newRow("backslashes then quote") << "a\\\\\"b";
        // A space forces quotes, so the trailing backslashes must be doubled or the last one would
        // escape the closing quote.
        QTest::newRow("odd backslashes at end") << "x y\\\\\\";
    }
    void windowsQuoting()
    {
        QFETCH(QString, argument);
        // Surrounded by other arguments, so a quote left open would swallow its neighbours.
        const QString line = "first " + quoteWindowsArgument(argument) + " last";
        // The argument must come back unchanged in the middle position, with both neighbours
        // intact.
        QCOMPARE(splitWindowsCommandLine(line), (QStringList {"first", argument, "last"}));
    }

    // ---- packages ----

    void detect_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<PackageKind>("kind");
        // Only the leading bytes decide the kind; a zip that holds nothing counts as unknown, and
        // so does any input too short to match.
        QTest::newRow("executable") << QByteArray("MZ\x90\x00\x03", 5) << PackageKind::NsisExe;
        QTest::newRow("msi") << msiMagic + "rest" << PackageKind::Msi;
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\x00", 6) << PackageKind::Zip;
        QTest::newRow("empty zip") << QByteArray("PK\x05\x06", 4) << PackageKind::Unknown;
        QTest::newRow("msi magic cut short") << msiMagic.first(7) << PackageKind::Unknown;
        QTest::newRow("one byte") << QByteArray("M") << PackageKind::Unknown;
        QTest::newRow("empty") << QByteArray() << PackageKind::Unknown;
        QTest::newRow("text") << QByteArray("#!/bin/sh\n") << PackageKind::Unknown;
    }
    void detect()
    {
        QFETCH(QByteArray, content);
        QFETCH(PackageKind, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("download"));
        // The content is written to a file because detectKind takes a path.
        QVERIFY(writeAll(path, content));
        QCOMPARE(detectKind(path), kind);
    }

    void extractInstaller_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<int>("installer"); // index of the entry expected out, -1: refused
        QTest::addColumn<QString>("error");

        const QByteArray exe = "MZ" + payload(300 * 1024, 1);
        const QByteArray msi = msiMagic + payload(1000, 2);
        const QByteArray text = "Notas de la versi\xc3\xb3n";
        using L = QList<QByteArray>;

        // Names only describe: the installer is picked by its content, so a text entry is skipped
        // and the entry starting with MZ is taken.
        QTest::newRow("nsis with readme")
            << L {"README.txt", "Marevo_1.0.4_x64-setup.exe"} << L {text, exe} << 1 << "";
        QTest::newRow("msi in a folder")
            << L {"pkg/", "pkg/Marevo_1.0.4_x64_es-MX.msi"} << L {"", msi} << 1 << "";
        QTest::newRow("content decides, not the name")
            << L {"setup.exe", "data.bin"} << L {text, exe} << 1 << "";
        // Dots inside a name part are allowed; only a part that is exactly ".." is refused.
        QTest::newRow("dots inside a name") << L {"a/..b/c..", "x.exe"} << L {text, exe} << 1 << "";

        // One refused name refuses the whole archive, even with a good installer beside it.
        QTest::newRow("climbing name") << L {"../evil", "setup.exe"} << L {text, exe} << -1 << "unsafe name";
        QTest::newRow("climbing installer") << L {"../setup.exe"} << L {exe} << -1 << "unsafe name";
        QTest::newRow("climbing in the middle")
            << L {"a/../../evil", "setup.exe"} << L {text, exe} << -1 << "unsafe name";
        QTest::newRow("absolute name") << L {"/abs", "setup.exe"} << L {text, exe} << -1 << "unsafe name";
        // Backslashes, drive letters and drive-relative names are refused as well.
        QTest::newRow("backslash") << L {"a\\b", "setup.exe"} << L {text, exe} << -1 << "unsafe name";
        QTest::newRow("drive letter") << L {"C:/evil", "setup.exe"} << L {text, exe} << -1 << "unsafe name";
        QTest::newRow("drive-relative") << L {"C:evil", "setup.exe"} << L {text, exe} << -1 << "unsafe name";
        // More than one entry whose content starts like an installer is refused; b.dll holds only
        // "MZ" and still counts.
        QTest::newRow("two installers") << L {"a.exe", "b.msi"} << L {exe, msi} << -1 << "more than one";
        QTest::newRow("two executables") << L {"a.exe", "b.dll"} << L {exe, "MZ"} << -1 << "more than one";
        QTest::newRow("no installer") << L {"README.txt"} << L {text} << -1 << "no installer";
    }
    void extractInstaller()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(int, installer);
        QFETCH(QString, error);

        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("update.zip"));
        QList<ZipEntry> entries;
        for (qsizetype i = 0; i < names.size(); ++i)
            entries.append({names[i], contents[i]});
        QVERIFY(makeZip(zipPath, entries));
        // The archive must itself be detected as a zip before extraction.
        QCOMPARE(detectKind(zipPath), PackageKind::Zip);

        const QString target = dir.filePath(QStringLiteral("out"));
        QString path;
        InstallerKind kind = InstallerKind::Nsis;
        QString message;
        const bool ok = marevo::update::extractInstaller(zipPath, target, &path, &kind, &message);
        if (installer < 0) {
            QVERIFY(!ok);
            QVERIFY2(message.contains(error), qPrintable(message));
            // Nothing is written from a refused archive; nothing escaped the target either.
            QVERIFY(QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("evil"))));
            return;
        }
        QVERIFY2(ok, qPrintable(message));
        // The expected kind and output name follow from the chosen entry's content, installer.msi
        // or installer.exe, whatever the entry was called.
        const bool isMsi = contents[installer].startsWith(msiMagic);
        QCOMPARE(kind, isMsi ? InstallerKind::Msi : InstallerKind::Nsis);
        QCOMPARE(path,
            QDir(target).filePath(isMsi ? QStringLiteral("installer.msi") : QStringLiteral("installer.exe")));
        QCOMPARE(readAll(path), contents[installer]);
        QCOMPARE(detectKind(path), isMsi ? PackageKind::Msi : PackageKind::NsisExe);
        // Only the installer is written; the other entries stay in the archive.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
    }

    void extractEntry_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error"); // empty: the entry "marevo" comes out

        using L = QList<QByteArray>;
        QTest::newRow("binary") << L {"README", "marevo"} << qint64(1 << 20) << "";
        // The binary is 5000 bytes, so a limit of 5000 passes and 4999 fails.
        QTest::newRow("exactly the limit") << L {"marevo"} << qint64(5000) << "";
        QTest::newRow("one byte over the limit") << L {"marevo"} << qint64(4999) << "larger than allowed";
        // Only a top-level entry named exactly "marevo" counts; a longer path or a longer name
        // does not.
        QTest::newRow("missing") << L {"bin/marevo", "marevo.sh"} << qint64(1 << 20) << "no file";
        QTest::newRow("directory only") << L {"marevo/"} << qint64(1 << 20) << "no file";
        QTest::newRow("climbing name beside it")
            << L {"marevo", "../evil"} << qint64(1 << 20) << "unsafe name";
        QTest::newRow("absolute name beside it")
            << L {"marevo", "/usr/bin/marevo"} << qint64(1 << 20) << "unsafe name";
        // Written as "marevX" and renamed in the bytes: libzip will not write a repeated name. Its
        // consistency check refuses the archive on opening; the name count stands behind that.
        QTest::newRow("repeated name") << L {"marevo", "marevX"} << qint64(1 << 20) << "archive";
    }
    void extractEntry()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);

        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("linux.zip"));
        // 4 header bytes plus 4996 payload bytes make exactly 5000 bytes.
        const QByteArray binary = "\x7f"
                                  "ELF"
            + payload(5000 - 4, 3);
        QList<ZipEntry> entries;
        for (const QByteArray &name : names)
            entries.append({name, name.startsWith("marev") ? binary : QByteArray("otro")});
        QVERIFY(makeZip(zipPath, entries));
        if (names.contains("marevX")) {
            QByteArray bytes = readAll(zipPath);
            // replace changes every occurrence, so the name is renamed in both the local header
            // and the central directory.
            bytes.replace("marevX", "marevo");
            QVERIFY(writeAll(zipPath, bytes));
        }

        // An older binary already in place stays as it is unless the whole entry came out.
        const QString target = dir.filePath(QStringLiteral("marevo.new"));
        QVERIFY(writeAll(target, "old"));
        QString message;
        const bool ok
            = marevo::update::extractEntry(zipPath, QStringLiteral("marevo"), target, maxBytes, &message);
        QCOMPARE(ok, error.isEmpty());
        if (ok) {
            // On success the placeholder "old" is fully replaced by the binary.
            QCOMPARE(readAll(target), binary);
        } else {
            QVERIFY2(message.contains(error), qPrintable(message));
            // A refused extraction leaves the earlier file exactly as it was.
            QCOMPARE(readAll(target), QByteArray("old"));
        }
    }

    // Archives as the release tooling makes them, with the zip program.
    void zipFromTool()
    {
        QTemporaryDir dir;
        const QString zipTool = QStandardPaths::findExecutable(QStringLiteral("zip"));
        if (zipTool.isEmpty())
            QFAIL("zip is not installed; run ./scripts/setup-deps");
        const QByteArray exe = "MZ" + payload(700 * 1024, 4);
        const QByteArray binary = "\x7f"
                                  "ELF"
            + payload(400 * 1024, 5);
        QVERIFY(writeAll(dir.filePath("Marevo_1.0.4_x64-setup.exe"), exe));
        QVERIFY(writeAll(dir.filePath("LEEME.txt"), "Instrucciones"));
        QVERIFY(writeAll(dir.filePath("marevo"), binary));
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // The archives hold plain file names, run from the folder with -q.
        p.start(zipTool, {"-q", "win.zip", "Marevo_1.0.4_x64-setup.exe", "LEEME.txt"});
        p.waitForFinished(-1);
        QCOMPARE(p.exitCode(), 0);
        p.start(zipTool, {"-q", "linux.zip", "marevo", "LEEME.txt"});
        p.waitForFinished(-1);
        QCOMPARE(p.exitCode(), 0);

        QString path, error;
        // Starts as Msi, so the check below shows that extractInstaller set it to Nsis.
        InstallerKind kind = InstallerKind::Msi;
        QVERIFY2(marevo::update::extractInstaller(
                     dir.filePath("win.zip"), dir.filePath("w"), &path, &kind, &error),
            qPrintable(error));
        QCOMPARE(kind, InstallerKind::Nsis);
        QCOMPARE(readAll(path), exe);

        const QString out = dir.filePath("l/marevo");
        // The output folder is made first, and extractEntry is given a file path inside it.
        QVERIFY(QDir().mkpath(dir.filePath("l")));
        QVERIFY2(
            marevo::update::extractEntry(dir.filePath("linux.zip"), "marevo", out, installerLimit, &error),
            qPrintable(error));
        QCOMPARE(readAll(out), binary);
    }

    // A zip whose recorded sizes were changed after it was written: the recorded size decides the
    // limit check and the bytes that come out must match it.
    void lyingSizes_data()
    {
        // recordedSize replaces the uncompressed size in both headers; the real content is 1002
        // bytes.
        QTest::addColumn<quint32>("recordedSize");
        QTest::addColumn<QString>("error");
        // 100 is below 1002, so there is more data than recorded; 5000 is above it, so the data
        // ends too early; the last value is past the installer limit.
        QTest::newRow("smaller than the content") << quint32(100) << "longer than its recorded size";
        QTest::newRow("larger than the content") << quint32(5000) << "archive entry";
        QTest::newRow("past the installer limit") << quint32(0xFFFFFFF0u) << "larger than allowed";
    }
    void lyingSizes()
    {
        QFETCH(quint32, recordedSize);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("update.zip"));
        const QByteArray exe = "MZ" + payload(1000, 6);

        // Stored, not compressed, so the content's length is fixed by the compressed size.
        int err = 0;
        zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        QVERIFY(z);
        // The last argument 0 leaves exe owned here; exe outlives zip_close, which is when libzip
        // reads it.
        zip_source_t *src = zip_source_buffer(z, exe.constData(), zip_uint64_t(exe.size()), 0);
        const zip_int64_t index = zip_file_add(z, "setup.exe", src, 0);
        QVERIFY(index >= 0);
        // Stored entries keep the compressed size equal to the true length, so only the
        // uncompressed size can be made to lie.
        QCOMPARE(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        QCOMPARE(zip_close(z), 0);

        QByteArray bytes = readAll(zipPath);
        // Writes recordedSize lowest byte first: 5000 becomes 0x88, 0x13, 0x00, 0x00.
        const auto patch = [&](qsizetype at) {
            QVERIFY(at >= 0);
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((recordedSize >> (8 * i)) & 0xff);
        };
        // The same value goes into both headers, so they agree with each other and disagree only
        // with the data.
        patch(bytes.indexOf("PK\x03\x04") + 22); // local header, uncompressed size
        patch(bytes.indexOf(QByteArray("PK\x01\x02", 4)) + 24); // central directory, uncompressed size
        QVERIFY(writeAll(zipPath, bytes));

        QString path, message;
        InstallerKind kind;
        QVERIFY(!marevo::update::extractInstaller(zipPath, dir.filePath("out"), &path, &kind, &message));
        QVERIFY2(message.contains(error), qPrintable(message));
        // No partial installer is left behind.
        QVERIFY(!QFile::exists(dir.filePath("out/installer.exe")));
    }

    // The content starts with MZ, so the first bytes alone would look like an executable; both
    // extractors must still refuse it as an archive, and extractEntry must create no output file.
    void notAnArchive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.zip"));
        QVERIFY(writeAll(path, "MZ not a zip at all"));
        QString installer, error;
        InstallerKind kind;
        QVERIFY(!marevo::update::extractInstaller(path, dir.filePath("out"), &installer, &kind, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!marevo::update::extractEntry(path, "marevo", dir.filePath("m"), 100, &error));
        QVERIFY(!QFile::exists(dir.filePath("m")));
    }
};

QTEST_GUILESS_MAIN(TestUpdateCore)
#include "tst_update_core.moc"
