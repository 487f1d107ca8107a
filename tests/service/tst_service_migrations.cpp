// Schema upgrades: a data folder made by the service before its migrations were split by domain
// opens, keeps its data and ends with the schema a new folder gets; newer databases are refused.
#include "auth/PasswordHasher.h"
#include "core/ApiRouter.h"
#include "core/Crypto.h"
#include "core/RequestBody.h"
#include "core/ServiceCore.h"
#include "db/Database.h"
#include "db/Migrations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The old single list's statements up to `version`, read from the fixture.
QStringList legacyStatements(int version)
{
    // The fixture path is fixed at build time through SERVICE_FIXTURES. An unreadable file yields
    // an empty list rather than an error, so the legacy folder would then get no legacy tables at
    // all.
    QFile file(QStringLiteral(SERVICE_FIXTURES "/legacy-schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A header is a line starting with "-- version N:". The captured N becomes the step that the
    // statement lines below it belong to. The pattern is static, so it is compiled once and shared
    // by every call.
    static const QRegularExpression header(QStringLiteral(R"(^-- version (\d+):)"));
    QStringList statements;
    // The step starts at 0, so anything above the first header is never collected, because
    // collecting needs current >= 1.
    int current = 0;
    // Each statement must fit on a single line ending in ';', because lines are taken one by one.
    // chopped(1) then removes that semicolon. For example, with version 3, the lines under headers
    // 1 to 3 are kept and everything under header 4 or later is skipped.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (const auto match = header.match(line); match.hasMatch())
            current = match.captured(1).toInt();
        else if (current >= 1 && current <= version && line.endsWith(u';'))
            statements.append(line.chopped(1));
    }
    return statements;
}

// A data folder as the old service left it at `version`, with one account (password
// "contraseña-1") in one organization.
bool makeLegacyFolder(const QString &dir, int version)
{
    // The test relies on the service opening this same file name inside its dataDir. Otherwise the
    // upgrade run would start from an empty folder and the comparison with the fresh one would
    // pass without exercising any upgrade.
    Database db(dir + QStringLiteral("/marevo.sqlite"));
    QString error;
    if (!db.open(&error))
        return false;
    // The folder is built by hand rather than by running the service, so the old single-list
    // bookkeeping table is created here first, before the tables from the fixture.
    db.exec(QStringLiteral("CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                           " applied_at INTEGER NOT NULL)"));
    for (const QString &statement : legacyStatements(version))
        db.exec(statement);
    // Steps 1 to `version` get one row each with applied_at 0, which is what makes the service
    // treat the folder as left at that old step. Later checks look only at the version numbers,
    // not at these "paso N" names.
    for (int step = 1; step <= version; ++step)
        db.exec(QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, 0)"),
            {step, QStringLiteral("paso %1").arg(step)});
    // The minimal cost keeps hashing fast. The login in legacyFolderUpgrades uses this same
    // password, so the upgraded service must still verify a hash written before the upgrade.
    const QByteArray hash
        = PasswordHasher::hash(QStringLiteral("contraseña-1"), PasswordHasher::Cost::Minimal);
    // Only columns that exist from the first step onward are filled. This lets the same three
    // inserts work whatever step the legacy schema stops at, and leaves the columns added later to
    // the migrations.
    db.exec(QStringLiteral("INSERT INTO users (id, email, password_hash, first_name, last_name, created_at,"
                           " updated_at) VALUES ('u1', 'ana@ejemplo.org', ?, 'Ana', 'Pérez', 1, 1)"),
        {QString::fromLatin1(hash)});
    db.exec(QStringLiteral("INSERT INTO organizations (id, name, created_at, updated_at)"
                           " VALUES ('o1', 'Capilla del Valle', 1, 1)"));
    db.exec(QStringLiteral("INSERT INTO organization_members (organization_id, user_id, role, joined_at)"
                           " VALUES ('o1', 'u1', 'admin', 1)"));
    return true;
}

// What SQLite makes of a declared type: the rules that decide how values are stored.
QString affinity(const QString &declared)
{
    // The checks follow SQLite's affinity rules in their fixed order, and the order matters.
    // "BIGINT" gives INTEGER, "VARCHAR(20)" gives TEXT, "DOUBLE" gives REAL and "DECIMAL" gives
    // NUMERIC. "FLOATING POINT" gives INTEGER because it contains "INT" and that test runs first.
    // Comparing affinities lets two schemas match when they spell types differently but store
    // values alike.
    const QString type = declared.toUpper();
    if (type.contains(u"INT"))
        return QStringLiteral("INTEGER");
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return QStringLiteral("TEXT");
    if (type.isEmpty() || type.contains(u"BLOB"))
        return QStringLiteral("BLOB");
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB"))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// Every table of the domains with its columns (name, storage affinity, not null, default, key
// position), indexes (with their columns, uniqueness and condition), foreign keys, and whether
// it keeps row ids or numbers its key with AUTOINCREMENT. Bookkeeping tables are left out.
QStringList schemaOf(Database &db)
{
    QStringList lines;
    // Ordering by name makes the list independent of creation order. The two bookkeeping tables
    // are left out because an upgraded folder and a fresh one legitimately hold different rows
    // there; domain_migrations is compared separately in the test.
    QSqlQuery tables = db.exec(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                       " AND name NOT IN ('schema_migrations', 'domain_migrations') ORDER BY name"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        const QString sql = tables.value(1).toString().toUpper();
        lines.append(
            QStringLiteral("table %1%2%3")
                .arg(table, sql.contains(u"WITHOUT ROWID") ? QStringLiteral(" without-rowid") : QString(),
                    sql.contains(u"AUTOINCREMENT") ? QStringLiteral(" autoincrement") : QString()));
        // Names come from sqlite_master itself.
        QSqlQuery columns = db.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        // The table_info columns used are 1 name, 2 declared type, 3 notnull, 4 default text and 5
        // position in the primary key (0 when the column is not part of it). Rows come in
        // declaration order, so the comparison also requires the columns to be in the same order.
        while (columns.next()) {
            lines.append(QStringLiteral("  column %1 %2 notnull=%3 default=%4 pk=%5")
                             .arg(columns.value(1).toString(), affinity(columns.value(2).toString()),
                                 columns.value(3).toString(), columns.value(4).toString(),
                                 columns.value(5).toString()));
        }
        // The foreign_key_list columns used are 2 parent table, 3 local column, 4 parent column, 5
        // on-update action and 6 on-delete action. A composite key gives one line per column.
        QSqlQuery keys = db.exec(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(table));
        while (keys.next()) {
            lines.append(
                QStringLiteral("  foreign %1 -> %2(%3) update=%4 delete=%5")
                    .arg(keys.value(3).toString(), keys.value(2).toString(), keys.value(4).toString(),
                        keys.value(5).toString(), keys.value(6).toString()));
        }
        // Index lines are gathered apart and sorted before being appended. This way the order in
        // which indexes were created, which differs between an upgraded and a fresh folder, does
        // not affect the comparison.
        QStringList indexes;
        QSqlQuery list = db.exec(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table));
        while (list.next()) {
            const QString index = list.value(1).toString();
            QStringList indexColumns;
            // Column 2 of index_info is the column name, in key order. An index on an expression
            // gives no name there, so its entry is empty.
            QSqlQuery info = db.exec(QStringLiteral("PRAGMA index_info(\"%1\")").arg(index));
            while (info.next())
                indexColumns.append(info.value(2).toString());
            // Automatic indexes are named by position; their columns say what they are.
            const QString name = index.startsWith(u"sqlite_autoindex") ? QStringLiteral("auto") : index;
            // The index_list columns used are 2 unique, 3 origin (c for CREATE INDEX, u for a
            // UNIQUE constraint, pk for the primary key) and 4 partial. Only whether a WHERE
            // clause exists is recorded, not the clause itself.
            indexes.append(QStringLiteral("  index %1 (%2) unique=%3 origin=%4 partial=%5")
                               .arg(name, indexColumns.join(u','), list.value(2).toString(),
                                   list.value(3).toString(), list.value(4).toString()));
        }
        indexes.sort();
        lines += indexes;
    }
    return lines;
}

// The request goes straight to the router, with the JSON content type always set. An empty object
// is sent as no body at all, and the bearer header is added only when a token is given.
ApiResponse send(ServiceCore &core, const QByteArray &method, const QByteArray &path,
    const QJsonObject &body = {}, const QByteArray &bearer = {})
{
    ApiRequest::Headers headers {{"Content-Type", "application/json"}};
    if (!bearer.isEmpty())
        headers.append({"Authorization", "Bearer " + bearer});
    ApiRequest request(method, QUrl(QString::fromLatin1(path)), headers,
        body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    return core.router().dispatch(request).settled();
}

// A body that does not parse as a JSON object gives an empty object, so later lookups return
// undefined values instead of failing.
QJsonObject json(const ApiResponse &response)
{
    return QJsonDocument::fromJson(response.body()).object();
}

// The minimal password cost matches the one used for the fixture account's hash in
// makeLegacyFolder.
ServiceConfig configFor(const QString &dir)
{
    ServiceConfig config;
    config.port = 0;
    config.dataDir = dir;
    config.passwordCost = PasswordHasher::Cost::Minimal;
    config.webSocketPingIntervalMs = 0;
    return config;
}

} // namespace

class TestServiceMigrations : public QObject
{
    Q_OBJECT

private slots:
    // Crypto must be ready before any test hashes a password, which makeLegacyFolder does for
    // every data row.
    void initTestCase() { QVERIFY(Crypto::initialize()); }
    void legacyFolderUpgrades_data();
    void legacyFolderUpgrades();
    void newerDatabaseIsRefused_data();
    void newerDatabaseIsRefused();
    void unknownEngineWordIsRefused();
};

void TestServiceMigrations::legacyFolderUpgrades_data()
{
    QTest::addColumn<int>("version");
    // Each row builds the legacy folder only up to that step, so the upgrade is exercised from
    // several starting points.
    QTest::newRow("first release") << 1;
    QTest::newRow("before staff areas and the Bible") << 3;
    QTest::newRow("last numbered release") << 6;
}

void TestServiceMigrations::legacyFolderUpgrades()
{
    QFETCH(int, version);
    // The empty folder is created by the service from scratch and serves as the reference schema.
    // The legacy folder must end up identical to it.
    QTemporaryDir fresh;
    QTemporaryDir legacy;
    QVERIFY(makeLegacyFolder(legacy.path(), version));

    ServiceCore upgraded(configFor(legacy.path()));
    QVERIFY2(upgraded.start(), qPrintable(upgraded.errorString()));
    ServiceCore created(configFor(fresh.path()));
    QVERIFY2(created.start(), qPrintable(created.errorString()));

    // The same schema and the same records of what is applied, whichever way the folder came.
    const QStringList schema = schemaOf(created.database());
    // These two checks make sure schemaOf really sees the table flags. Without them, two schemas
    // that both lacked the flags would still compare equal.
    QVERIFY(schema.contains(QStringLiteral("table messages autoincrement")));
    QVERIFY(schema.contains(QStringLiteral("table bible_verses without-rowid")));
    QCOMPARE(schemaOf(upgraded.database()), schema);
    const auto records = [](Database &db) {
        QStringList list;
        QSqlQuery q
            = db.exec(QStringLiteral("SELECT domain, version, name FROM domain_migrations ORDER BY 1, 2"));
        while (q.next())
            list.append(q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString());
        return list;
    };
    QCOMPARE(records(upgraded.database()), records(created.database()));
    // The marker makes an older service refuse the folder instead of running its first step again.
    QCOMPARE(upgraded.database().scalar(QStringLiteral("SELECT MAX(version) FROM schema_migrations")).toInt(),
        Migrations::perDomainMarker);

    // The old account signs in and finds its organization, now with the columns added since.
    const ApiResponse login = send(upgraded, "POST", "/api/auth/login",
        {{QStringLiteral("email"), QStringLiteral("ana@ejemplo.org")},
            {QStringLiteral("password"), QStringLiteral("contraseña-1")}});
    // A successful login shows that the password hash written before the upgrade still verifies
    // afterwards.
    QCOMPARE(login.status(), 200);
    const QByteArray access = json(login)
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("accessToken"))
                                  .toString()
                                  .toUtf8();
    const ApiResponse organizations = send(upgraded, "GET", "/api/organizations", {}, access);
    QCOMPARE(organizations.status(), 200);
    const QJsonArray list = json(organizations).value(QStringLiteral("data")).toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Capilla del Valle"));
    QCOMPARE(list.first().toObject().value(QStringLiteral("role")).toString(), QStringLiteral("admin"));

    // Opening it again changes nothing.
    const QStringList before = records(upgraded.database());
    QString error;
    QVERIFY2(Migrations::apply(upgraded.database(), upgraded.moduleNames(), &error), qPrintable(error));
    QCOMPARE(records(upgraded.database()), before);
}

void TestServiceMigrations::newerDatabaseIsRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    // Each row plants what a newer service would have left in the folder: a later file of a known
    // domain, an unknown domain, or a schema_migrations row at 8.
    QTest::newRow("a later file of a known domain") << QStringList {
        "INSERT INTO domain_migrations (domain, version, name, applied_at) VALUES ('chat', 99, '099_x', 0)"};
    QTest::newRow("a domain this service does not have") << QStringList {
        "INSERT INTO domain_migrations (domain, version, name, applied_at) VALUES ('futuro', 1, '001_x', 0)"};
    QTest::newRow("a later bookkeeping scheme")
        << QStringList {"INSERT INTO schema_migrations (version, name, applied_at) VALUES (8, 'x', 0)"};
    // This row wipes the old table and drops domain_migrations, so the folder shows only the later
    // scheme, with no trace of this service's per-domain records.
    QTest::newRow("a later bookkeeping scheme without this one's marker")
        << QStringList {"DELETE FROM schema_migrations", "DROP TABLE domain_migrations",
               "INSERT INTO schema_migrations (version, name, applied_at) VALUES (8, 'x', 0)"};
}

// Refused with a clear message, and nothing is written into it.
void TestServiceMigrations::newerDatabaseIsRefused()
{
    QFETCH(QStringList, statements);
    // A table is read only if it exists, because the last data row drops domain_migrations. Each
    // row contributes its first two columns.
    const auto bookkeeping = [](Database &db) {
        QStringList rows;
        for (const QString &table :
            {QStringLiteral("schema_migrations"), QStringLiteral("domain_migrations")}) {
            if (!db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {table}).isValid())
                continue;
            QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
            while (query.next())
                rows.append(table + u' ' + query.value(0).toString() + u' ' + query.value(1).toString());
        }
        return rows;
    };
    QTemporaryDir dir;
    QStringList before;
    {
        ServiceCore first(configFor(dir.path()));
        QVERIFY2(first.start(), qPrintable(first.errorString()));
        for (const QString &statement : statements)
            first.database().exec(statement);
        before = bookkeeping(first.database());
    }
    ServiceCore second(configFor(dir.path()));
    // The start must fail, and the bookkeeping must afterwards be exactly what the first core
    // left. Together these show the refusal happens before any migration runs.
    QVERIFY(!second.start());
    QVERIFY2(second.errorString().contains(QStringLiteral("versión más nueva del servicio")),
        qPrintable(second.errorString()));
    QCOMPARE(bookkeeping(second.database()), before);
}

void TestServiceMigrations::unknownEngineWordIsRefused()
{
    // Each ${...} name expands to its SQLite wording. An unknown name throws DatabaseError rather
    // than being left in the SQL.
    QCOMPARE(SqlDialect::sqlite().expand(
                 QStringLiteral("CREATE TABLE t (k ${serial_key}, b ${bytes}) ${without_rowid}")),
        QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY AUTOINCREMENT, b BLOB) WITHOUT ROWID"));
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, SqlDialect::sqlite().expand(QStringLiteral("CREATE TABLE t (k ${uuid})")));
}

QTEST_MAIN(TestServiceMigrations)
#include "tst_service_migrations.moc"
