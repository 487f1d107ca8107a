/*
 * Launches the real application binary with a chosen platform plugin and arguments, and checks how
 * it ends. Bad settings and an unloadable platform must both give a normal exit with code 101 and
 * a prefixed message that names the cause. A good start with the startup probe set must end with
 * code 0 and print the first-frame timing.
 */
#include <QProcess>
#include <QtTest>

// A start-up that cannot go on ends with status 101 and says why on standard error.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void brokenStartExits101_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("reason");
        // Each row pairs the arguments with words the error must contain; the last row breaks
        // start-up through the platform instead of the arguments.
        QTest::newRow("bad service url") << QStringList {"--service-url", "not a url"} << "offscreen"
                                         << "invalid service URL";
        QTest::newRow("update endpoint in the clear")
            << QStringList {"--update-url", "http://updates.example/latest.json"} << "offscreen"
            << "https";
        QTest::newRow("unknown option") << QStringList {"--frobnicate"} << "offscreen"
                                        << "unknown option";
        QTest::newRow("no platform") << QStringList {} << "no-such-platform"
                                     << "platform plugin";
    }
    void brokenStartExits101()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, platform);
        QFETCH(QString, reason);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        p.setProcessEnvironment(env);
        p.start(MAREVO_PATH, args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // NormalExit separates a deliberate exit with code 101 from a crash, which would report
        // CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 101);
        QVERIFY2(err.startsWith("error while running the application: "), qPrintable(err));
        QVERIFY2(err.contains(reason), qPrintable(err));
    }

    void startsAndDrawsMainWindow()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MAREVO_STARTUP_PROBE", "1");
        p.setProcessEnvironment(env);
        // An unknown start path must not stop the start; with the probe variable set, the process
        // is expected to end by itself with code 0, and stderr is printed only if the check fails.
        p.start(MAREVO_PATH, {"/no/such/screen"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(
            p.readAllStandardOutput().startsWith("first-frame-ms"), qPrintable(p.readAllStandardError()));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
