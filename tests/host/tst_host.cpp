/*
 * Unit checks of the host's parts, all in one process: which external links may open, how host
 * events are queued and delivered by target and by context, how windows are created, resized and
 * closed by label, which font faces the body weights resolve to, and how settings combine the
 * command line and the environment. Several tests use process-wide instances, so anything left in
 * them carries over into later tests; the event tests check with listenerCount that no listener is
 * left behind.
 */
#include "ExternalLinks.h"
#include "HostAssets.h"
#include "HostEvents.h"
#include "HostSettings.h"
#include "WindowHost.h"

#include <QFontInfo>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using marevo::HostSettings;

class TestHost : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix the accepted forms: lower-case http, https, mailto and tel followed by a word
    // character. A "@" after mailto, a "+" after tel, a "-" after the slashes, an upper-case
    // scheme, a leading space, or a path inside the app are all refused.
    void externalPattern_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://marevo360.com/precios" << true;
        QTest::newRow("http") << "http://example.org/a" << true;
        QTest::newRow("mailto") << "mailto:pastor@iglesia.org" << true;
        QTest::newRow("tel") << "tel:5551234" << true;
        QTest::newRow("unicode host") << "https://ñandú.mx/x" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mailto no word") << "mailto:@x.org" << false;
        QTest::newRow("tel plus") << "tel:+5551234" << false;
        QTest::newRow("https no host word") << "https://-evil" << false;
        QTest::newRow("bare scheme") << "https://a" << false; // nothing after the first word char
        QTest::newRow("upper case scheme") << "HTTPS://example.org" << false;
        QTest::newRow("in-app path") << "/bible/juan/3" << false;
        QTest::newRow("data") << "data:text/html,hi" << false;
        QTest::newRow("leading space") << " https://example.org" << false;
    }
    void externalPattern()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(ExternalLinks::isAllowed(url), allowed);

        QStringList opened;
        // The opener is replaced by a recorder, so nothing is launched. open() must return the
        // same verdict as isAllowed and call the opener once for an allowed URL and never for a
        // refused one.
        ExternalLinks::instance()->setOpener([&](const QString &u) {
            opened << u;
            return true;
        });
        QCOMPARE(ExternalLinks::instance()->open(url), allowed);
        QCOMPARE(opened.size(), allowed ? 1 : 0);
    }

    void eventsAreQueuedAndOrdered()
    {
        HostEvents *events = HostEvents::instance();
        QStringList seen;
        // One listener takes every target and one is bound to "stage". The expected order shows
        // that an untargeted emit reaches both in registration order, while emitTo reaches only
        // the matching target.
        const int all = events->listen("marevo://projection",
            [&](const QString &, const QJsonValue &p) { seen << "all:" + p.toString(); });
        const int stage = events->listen(
            "marevo://projection",
            [&](const QString &, const QJsonValue &p) { seen << "stage:" + p.toString(); }, "stage");

        events->emitEvent("marevo://projection", "1");
        events->emitTo("stage", "marevo://projection", "2");
        events->emitEvent("marevo://projection", "3");
        events->emitEvent("other", "x");
        // Delivery is queued: nothing arrives until the event loop runs, which QTRY_COMPARE does
        // while it waits.
        QVERIFY2(seen.isEmpty(), "delivery must not happen inside emit");
        QTRY_COMPARE(seen.size(), 5);
        // "other" has no listener, so four emits give five deliveries: 1 and 3 twice each, and 2
        // once.
        QCOMPARE(seen, QStringList({"all:1", "stage:1", "stage:2", "all:3", "stage:3"}));

        // A listener removed before delivery gets nothing more.
        seen.clear();
        events->emitEvent("marevo://projection", "4");
        // The unlisten comes after the emit but before the loop runs, and "all" still gets no 4,
        // so listeners are looked up at delivery time, not at emit time.
        events->unlisten("marevo://projection", all);
        QTRY_COMPARE(seen, QStringList({"stage:4"}));
        events->unlisten("marevo://projection", stage);
        QCOMPARE(events->listenerCount(), 0);
    }

    void eventListenerEndsWithItsContext()
    {
        HostEvents *events = HostEvents::instance();
        int calls = 0;
        auto *owner = new QObject;
        // Passing owner as the context ties the listener's life to it: deleting the owner before
        // the queued ping is delivered leaves no call and no listener.
        events->listen(
            "ping", [&](const QString &, const QJsonValue &) { ++calls; }, {}, owner);
        events->emitEvent("ping", QJsonValue());
        delete owner;
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
        QCOMPARE(events->listenerCount(), 0);
    }

    void windowLabels()
    {
        QTemporaryDir dir;
        QFile qml(dir.filePath("Win.qml"));
        QVERIFY(qml.open(QIODevice::WriteOnly));
        // A minimal window type with the two required properties the host sets on creation, so no
        // real application QML is needed.
        qml.write("import QtQuick\nWindow { required property string label\n"
                  "required property string startPath }\n");
        qml.close();
        QQmlEngine engine;
        WindowHost *host = WindowHost::instance();
        host->setEngine(&engine, QUrl::fromLocalFile(qml.fileName()));

        // An empty label, wrong case, a suffix and a wildcard are all refused with the same
        // prefix, for create and for focus alike; "projection" is the label that is accepted
        // below.
        for (const char *refused : {"", "Main", "settings", "projection2", "*"}) {
            const QString error = host->createWindow(refused, "/", {});
            QVERIFY2(error.startsWith("window label not allowed"), refused);
            QVERIFY(!host->setFocus(refused).isEmpty());
        }
        QVERIFY(host->labels().isEmpty());

        WindowOptions options;
        options.width = 640;
        options.height = 360;
        QCOMPARE(host->createWindow("projection", "/worship/display", options), QString());
        QQuickWindow *win = host->window("projection");
        QVERIFY(win);
        QCOMPARE(win->property("startPath").toString(), QStringLiteral("/worship/display"));
        // The options set the starting size, and a second create with the same label is refused
        // instead of replacing the window.
        QCOMPARE(win->size(), QSize(640, 360));
        QVERIFY(host->createWindow("projection", "/", options).contains("already exists"));
        QCOMPARE(host->setSize("projection", 800, 450), QString());
        QCOMPARE(win->size(), QSize(800, 450));

        // Closing emits windowClosed once and forgets the label, so later calls on it report
        // "window not found".
        QSignalSpy closed(host, &WindowHost::windowClosed);
        QCOMPARE(host->close("projection"), QString());
        QCOMPARE(closed.size(), 1);
        QVERIFY(!host->window("projection"));
        QVERIFY(host->setSize("projection", 1, 1).startsWith("window not found"));
        QVERIFY(!host->screens().isEmpty());
    }

    void bodyFontWeightsMatchTheirFaces()
    {
        QString error;
        QVERIFY2(marevo::HostAssets::loadFonts(&error), qPrintable(error));
        // Each weight must resolve to the face with that style name in the body family loaded
        // above, so a weight that lands on a neighbouring face fails.
        const struct
        {
            QFont::Weight weight;
            const char *style;
        } cases[] = {{QFont::Light, "Light"}, {QFont::Normal, "Regular"}, {QFont::DemiBold, "SemiBold"},
            {QFont::Bold, "Bold"}};
        for (const auto &c : cases) {
            QFont font(marevo::HostAssets::bodyFamily());
            font.setWeight(c.weight);
            QCOMPARE(QFontInfo(font).styleName(), QString::fromLatin1(c.style));
        }
    }

    void settingsOverrides()
    {
        QString error;
        // The flag wins over the environment for the signing key, the trailing slash is dropped
        // from the service URL, and a bare path argument becomes the start path.
        QProcessEnvironment env;
        env.insert("MAREVO_SERVICE_URL", "http://127.0.0.1:9000/");
        env.insert("MAREVO_SIGNING_KEY", "from-env");
        auto s
            = HostSettings::assemble({"marevo", "--signing-key", "from-cli", "/bible/juan/3"}, env, &error);
        QVERIFY2(s, qPrintable(error));
        QCOMPARE(s->serviceUrl, QStringLiteral("http://127.0.0.1:9000"));
        QCOMPARE(s->signingKey, QStringLiteral("from-cli"));
        QCOMPARE(s->startPath, QStringLiteral("/bible/juan/3"));

        // A deep link in the application's scheme becomes a start path that keeps its query, with
        // percent escapes left as they are.
        s = HostSettings::assemble({"marevo", "marevo://reset-password?token=ab%2Bc"}, {}, &error);
        QVERIFY(s);
        QCOMPARE(s->startPath, QStringLiteral("/reset-password?token=ab%2Bc"));

        // Refused: a service URL that is not http, a flag with no value, an unknown flag, and a
        // bare word that is neither a path nor a deep link.
        QVERIFY(!HostSettings::assemble({"marevo", "--service-url", "ftp://x"}, {}, &error));
        QVERIFY(!HostSettings::assemble({"marevo", "--service-url"}, {}, &error));
        QVERIFY(!HostSettings::assemble({"marevo", "--bogus"}, {}, &error));
        QVERIFY(!HostSettings::assemble({"marevo", "bible"}, {}, &error));

        // Updates come over https or the host does not start.
        QVERIFY(!HostSettings::assemble(
            {"marevo", "--update-url", "http://updates.example/latest.json"}, {}, &error));
        QVERIFY(error.contains(u"https"));
        QVERIFY(HostSettings::assemble(
            {"marevo", "--update-url", "https://updates.example/latest.json"}, {}, &error));
        QVERIFY(HostSettings::assemble({"marevo", "--update-url", ""}, {}, &error)); // no update check
    }
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
