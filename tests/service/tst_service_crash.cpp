// The executable killed with SIGKILL in the middle of concurrent writes and started again: every
// write it answered with 2xx is there, an unanswered one is either wholly there or not at all, and
// the database file is sound. The rounds share one data folder, so each restart also recovers
// what the previous rounds left.
#include "ServiceProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Eight clients over four accounts: client i signs in as account i % 4, so clients 0 and 4 share
// an account while still writing to different chapters.
constexpr int clientCount = 8;
constexpr int accountCount = 4;
// A cap on writes started per round, summed over all clients; the kill point is drawn below it, so
// the service always dies before a round runs out of writes.
constexpr int writesPerRound = 2000;
// Verses are drawn from 1 to 12, so a client keeps hitting the same keys and each write overwrites
// or removes what an earlier one left.
constexpr int versesPerClient = 12;
const QStringList colors {QStringLiteral("yellow"), QStringLiteral("green"), QStringLiteral("blue"),
    QStringLiteral("pink"), QStringLiteral("orange")};

// A key of the model ("highlight/3", "annotation/7", "organization/<name>") and what it holds;
// none: absent.
using Value = std::optional<QString>;

// The per-client state that lasts across rounds, together with the model of what the service
// should hold for this client.
struct Client
{
    int index = 0;
    QByteArray token;
    // Each client owns one chapter, so its writes never race another client's.
    int chapter = 0;
    std::unique_ptr<QNetworkAccessManager> network;
    // Key to its last value answered with 2xx; a 2xx DELETE stores an empty optional (absent), and
    // a created organization stores an empty string (present).
    std::map<QString, Value> acknowledged;
    // The write in flight when the service died: it may or may not have happened.
    std::optional<std::pair<QString, Value>> unanswered;
    // True from send until the reply finishes; a round restarts the service only once every client
    // is idle.
    bool busy = false;
    // Bumped on each write, so every annotation text and organization name is unique and verify
    // can tell which write's value survived.
    int sequence = 0;
};

// Reads 0 when the reply carries no HTTP status, as for a connection cut by the kill, because an
// invalid QVariant converts to 0.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Blocks for at most 60 s if the reply is still running, then takes the status and the body's
// "data" member; a body that is not a JSON object gives an undefined value.
QJsonValue waitForData(QNetworkReply *reply, int *status)
{
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(60000);
    }
    *status = statusOf(reply);
    const QJsonValue data = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("data"));
    reply->deleteLater();
    return data;
}

} // namespace

class TestServiceCrash : public QObject
{
    Q_OBJECT

private slots:
    void acknowledgedWritesSurviveKill();

private:
    bool registerAccounts();
    void sendNext(Client &client);
    void verify(Client &client);
    void checkFile(const QString &path);

    // The one data folder that every ServiceProcess in the test is started on, so each restart
    // opens the database the killed process was writing.
    QTemporaryDir m_dir;
    ServiceProcess *m_service = nullptr;
    std::vector<Client> m_clients;
    // Seeded once per run from a logged seed, so the verses, colours, cases and kill points of a
    // failing run can be replayed.
    QRandomGenerator m_random;
    // Writes started this round; sendNext stops at writesPerRound.
    int m_sent = 0;
    // 2xx answers this round; the answer whose count equals m_killAt triggers the kill.
    int m_answered = 0;
    int m_killAt = 0;
    // Once set, sendNext starts nothing, and non-2xx answers no longer fail the test.
    bool m_killed = false;
};

// Registers the accounts one at a time and keeps their access tokens, then builds the clients;
// returns false on the first status other than 201, before any client exists.
bool TestServiceCrash::registerAccounts()
{
    QNetworkAccessManager network;
    QList<QByteArray> tokens;
    for (int i = 0; i < accountCount; ++i) {
        const QJsonObject body {{QStringLiteral("firstName"), QStringLiteral("Lector")},
            {QStringLiteral("lastName"), QString::number(i)},
            {QStringLiteral("email"), QStringLiteral("lector%1@marevo.test").arg(i)},
            {QStringLiteral("password"), QStringLiteral("contraseña-segura")}};
        int status = 0;
        const QJsonValue data
            = waitForData(network.post(jsonRequest(m_service->url(u"/api/auth/register"_s), {}),
                              QJsonDocument(body).toJson(QJsonDocument::Compact)),
                &status);
        if (status != 201)
            return false;
        tokens.append(data.toObject().value(QStringLiteral("accessToken")).toString().toUtf8());
    }
    for (int i = 0; i < clientCount; ++i) {
        // Clients are added only here, before any request is sent; the reply lambdas hold
        // references into m_clients, so the vector must not grow after that.
        Client &client = m_clients.emplace_back();
        client.index = i;
        client.token = tokens.at(i % accountCount);
        // Chapters 1 to 8 of JHN, one per client.
        client.chapter = i + 1;
        client.network = std::make_unique<QNetworkAccessManager>();
    }
    return true;
}

// One random write of the client: a highlight or annotation set or removed, or an organization
// created (two rows in one transaction).
void TestServiceCrash::sendNext(Client &client)
{
    // The stop condition that ends each client's chain of sends, both after the kill and once the
    // round's quota is used.
    if (m_killed || m_sent >= writesPerRound)
        return;
    ++m_sent;
    const int verse = 1 + int(m_random.bounded(versesPerClient));
    const QString versePath
        = QStringLiteral("/api/bible/books/JHN/chapters/%1/verses/%2/").arg(client.chapter).arg(verse);
    const QString tag = QStringLiteral("c%1-n%2").arg(client.index).arg(++client.sequence);
    QString key;
    Value value;
    QByteArray method = "PUT";
    QString path;
    QJsonObject body;
    // Five equally likely cases: set or remove a highlight, set or remove an annotation, or create
    // an organization.
    switch (m_random.bounded(5)) {
    case 0:
        key = QStringLiteral("highlight/%1").arg(verse);
        value = colors.at(int(m_random.bounded(qsizetype(colors.size()))));
        path = versePath + u"highlight"_s;
        body = {{QStringLiteral("color"), *value}};
        break;
    case 1:
        key = QStringLiteral("highlight/%1").arg(verse);
        // A DELETE leaves value empty, so a 2xx answer records the key as absent.
        method = "DELETE";
        path = versePath + u"highlight"_s;
        break;
    case 2:
        key = QStringLiteral("annotation/%1").arg(verse);
        value = QStringLiteral("Nota %1").arg(tag);
        path = versePath + u"annotation"_s;
        body = {{QStringLiteral("content"), *value}};
        break;
    case 3:
        key = QStringLiteral("annotation/%1").arg(verse);
        method = "DELETE";
        path = versePath + u"annotation"_s;
        break;
    default:
        key = QStringLiteral("organization/Iglesia %1").arg(tag);
        // An organization is modelled as present with an empty string, the same form in which
        // verify records the organizations it finds.
        value = QString();
        method = "POST";
        path = QStringLiteral("/api/organizations");
        body = {{QStringLiteral("name"), QStringLiteral("Iglesia %1").arg(tag)}};
        break;
    }
    client.busy = true;
    // Set before sending and cleared only on 2xx. After the kill, what is left is the one write
    // whose answer never came, and it may or may not have been committed.
    client.unanswered = std::pair {key, value};
    QNetworkReply *reply = client.network->sendCustomRequest(jsonRequest(m_service->url(path), client.token),
        method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    // The lambda captures the client by reference and the key and value by copy; it relies on
    // m_clients never reallocating.
    connect(reply, &QNetworkReply::finished, this, [this, &client, reply, key, value] {
        reply->deleteLater();
        client.busy = false;
        const int status = statusOf(reply);
        if (status >= 200 && status < 300) {
            client.acknowledged[key] = value;
            client.unanswered.reset();
            // Example: with m_killAt 500, the 500th 2xx answer of the round kills the service. The
            // other clients' requests still in flight then finish with status 0 and keep their
            // unanswered write.
            if (++m_answered == m_killAt && !m_killed) {
                m_killed = true;
                m_service->kill();
            }
        } else if (!m_killed) {
            // QFAIL returns only from this lambda, so a client with an unexpected status sends
            // nothing more and the round's kill wait runs out.
            QFAIL(qPrintable(QStringLiteral("%1 answered %2").arg(key).arg(status)));
        }
        // Keeps one request in flight per client; after the kill, the call returns at once and the
        // client stays idle.
        sendNext(client);
    });
}

// What the restarted service holds for the client's chapter and account: each key as last
// acknowledged, or as the unanswered write left it.
void TestServiceCrash::verify(Client &client)
{
    // What the restarted service reports for this client, in the same key and value form as
    // acknowledged.
    std::map<QString, Value> found;
    int status = 0;
    const QString chapter = QStringLiteral("/api/bible/books/JHN/chapters/%1/").arg(client.chapter);
    for (const QJsonValue row :
        waitForData(client.network->get(jsonRequest(m_service->url(chapter + u"highlights"_s), client.token)),
            &status)
            .toArray()) {
        found[QStringLiteral("highlight/%1").arg(row[u"verse"].toInt())] = row[u"color"].toString();
    }
    QCOMPARE(status, 200);
    for (const QJsonValue row : waitForData(
             client.network->get(jsonRequest(m_service->url(chapter + u"annotations"_s), client.token)),
             &status)
                                    .toArray()) {
        found[QStringLiteral("annotation/%1").arg(row[u"verse"].toInt())] = row[u"content"].toString();
    }
    QCOMPARE(status, 200);
    // Organizations are per account; keep the ones this client created.
    const QString ownPrefix = QStringLiteral("Iglesia c%1-").arg(client.index);
    for (const QJsonValue row : waitForData(
             client.network->get(jsonRequest(m_service->url(u"/api/organizations"_s), client.token)), &status)
                                    .toArray()) {
        const QString name = row[u"name"].toString();
        if (name.startsWith(ownPrefix))
            found[u"organization/"_s + name] = QString();
    }
    QCOMPARE(status, 200);

    // The union of acknowledged keys, found keys and the unanswered key, so a row that was lost,
    // an extra row and the in-doubt write are all checked; insert never overwrites, and only the
    // keys are used.
    std::map<QString, Value> keys = client.acknowledged;
    keys.insert(found.begin(), found.end());
    if (client.unanswered)
        keys.insert({client.unanswered->first, {}});
    for (const auto &[key, unused] : keys) {
        Q_UNUSED(unused)
        const Value actual = found.count(key) ? found.at(key) : Value();
        const Value expected = client.acknowledged.count(key) ? client.acknowledged.at(key) : Value();
        // Example: acknowledged highlight/3 is blue and the unanswered write deletes it. Finding
        // blue (not applied) or nothing (applied) passes; finding green fails.
        const bool unansweredResult
            = client.unanswered && client.unanswered->first == key && client.unanswered->second == actual;
        QVERIFY2(actual == expected || unansweredResult,
            qPrintable(QStringLiteral("client %1, %2: found %3, acknowledged %4")
                           .arg(client.index)
                           .arg(key, actual.value_or(u"(none)"_s), expected.value_or(u"(none)"_s))));
    }
    // The next round starts from what is really there.
    client.acknowledged = found;
    // The in-doubt write has been settled by what was found, so the next round starts with nothing
    // unanswered.
    client.unanswered.reset();
}

void TestServiceCrash::checkFile(const QString &path)
{
    // A unique connection name per check; db and query live in the inner block, so no handle to
    // the connection is left when removeDatabase runs.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only, so the check does not write to the file the next restart recovers.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // SQLite's integrity_check returns a single row reading "ok" when the file is sound.
        QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
        // foreign_key_check returns one row per violation, so any row is a failure.
        QVERIFY(query.exec(QStringLiteral("PRAGMA foreign_key_check")));
        QVERIFY(!query.next());
        // An organization and its first admin are written together.
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM organizations o WHERE NOT EXISTS (SELECT 1 "
                                          "FROM organization_members m WHERE m.organization_id = o.id AND "
                                          "m.role = 'admin')"))
            && query.next());
        // No organization without an admin member, the pair that sendNext's POST creates in one
        // transaction, even when the kill came mid-write.
        QCOMPARE(query.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(name);
}

void TestServiceCrash::acknowledgedWritesSurviveKill()
{
    QVERIFY(m_dir.isValid());
    const quint32 seed = QRandomGenerator::global()->generate();
    m_random.seed(seed);
    qInfo("random seed %u", seed);

    // registerAccounts reaches the service through m_service, so it is set before the call.
    auto first = std::make_unique<ServiceProcess>();
    QVERIFY(first->start(m_dir.path()));
    m_service = first.get();
    QVERIFY(registerAccounts());
    std::unique_ptr<ServiceProcess> current = std::move(first);

    for (int round = 0; round < 3; ++round) {
        m_sent = 0;
        m_answered = 0;
        m_killed = false;
        // The kill point is between 100 and 1899 answered writes, always below writesPerRound.
        m_killAt = 100 + int(m_random.bounded(writesPerRound - 200));
        qInfo("round %d: killed after %d answered writes", round + 1, m_killAt);
        for (Client &client : m_clients)
            sendNext(client);
        // First wait for the kill, then for every in-flight reply to finish, so no callback
        // reaches m_service after it is replaced.
        QTRY_VERIFY_WITH_TIMEOUT(m_killed, 90000);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::none_of(m_clients.begin(), m_clients.end(), [](const Client &c) { return c.busy; }), 30000);
        QVERIFY(!current->running());

        auto restarted = std::make_unique<ServiceProcess>();
        // Started on the same folder, so startup must recover what the kill left; moving it into
        // current destroys the killed process's object.
        QVERIFY2(restarted->start(m_dir.path()), restarted->errors().constData());
        current = std::move(restarted);
        m_service = current.get();
        for (Client &client : m_clients) {
            verify(client);
            // Failures inside verify and checkFile return only from those functions, so the test
            // stops here before the next round.
            if (QTest::currentTestFailed())
                return;
        }
        checkFile(m_dir.filePath(QStringLiteral("marevo.sqlite")));
        if (QTest::currentTestFailed())
            return;
    }
    // Only the last process is stopped cleanly; every earlier one was killed.
    QVERIFY(current->stop());
}

QTEST_GUILESS_MAIN(TestServiceCrash)
#include "tst_service_crash.moc"
