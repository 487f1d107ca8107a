/*
 * Runs the probe program as a new process for each step, so every get is a fresh start that can
 * only see what was persisted. All runs share one data folder through XDG_DATA_HOME. The mode
 * given on the command line decides whether they reach a session bus: without "keyring", the probe
 * is pointed at a bus address that does not exist.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The store across process restarts: plain keys in the file, tokens only in the credential store.
class TestLocalStore : public QObject
{
    Q_OBJECT

    QString m_mode;
    // It lives as long as the test object, so what one probe run writes is still there for the
    // next run.
    QTemporaryDir m_data;

    QString probe(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        if (m_mode != u"keyring") {
            // No session bus: the credential store is unavailable.
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        }
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PROBE_PATH), args);
        if (!p.waitForFinished(60000))
            return QStringLiteral("timeout");
        // Only standard output comes back: the first line is the value from get, and the last line
        // is the credential-store report.
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QByteArray storeFile()
    {
        // Reads the store's file directly; the result is empty when the file does not exist yet.
        QFile f(m_data.path() + QStringLiteral("/com.marevo360.desktop/store.json"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

public:
    explicit TestLocalStore(QString mode)
        : m_mode(std::move(mode))
    {
    }

private slots:
    void plainValueSurvivesRestart()
    {
        // Every completed run prints the credential-store line, so finding it shows that set ran
        // to the end.
        QVERIFY(probe({"set", "marevo_current_org_id", "org-7"}).contains("credential-store"));
        QCOMPARE(probe({"get", "marevo_current_org_id"}).section('\n', 0, 0), QStringLiteral("org-7"));
        probe({"remove", "marevo_current_org_id"});
        QCOMPARE(probe({"get", "marevo_current_org_id"}).section('\n', 0, 0), QString());
    }

    void tokensNeverReachTheFile()
    {
        const QString out = probe({"set", "marevo_refresh_token", "secret-refresh-1"});
        // The token must be absent from the file in both modes; the modes differ only in whether a
        // later run can read it back.
        QVERIFY(!storeFile().contains("secret-refresh-1"));
        const QString again = probe({"get", "marevo_refresh_token"});
        if (m_mode == u"keyring") {
            QVERIFY2(out.contains("credential-store yes"), qPrintable(out));
            QCOMPARE(again.section('\n', 0, 0), QStringLiteral("secret-refresh-1"));
            probe({"remove", "marevo_refresh_token"});
            QCOMPARE(probe({"get", "marevo_refresh_token"}).section('\n', 0, 0), QString());
        } else {
            // Memory only: the next start finds no token and the user signs in again.
            QVERIFY2(out.contains("credential-store no"), qPrintable(out));
            QCOMPARE(again.section('\n', 0, 0), QString());
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString mode;
    QStringList args = app.arguments();
    // "keyring" is removed from the arguments before QTest sees them, because QTest would take it
    // as the name of a test function.
    if (args.size() > 1 && args.at(1) == u"keyring")
        mode = args.takeAt(1);
    TestLocalStore test(mode);
    return QTest::qExec(&test, args);
}

#include "tst_localstore.moc"
