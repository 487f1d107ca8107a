/*
 * Brings the SQLite schema up to date from numbered SQL files kept per domain. load() reads each
 * domain's resource folder in list order. apply() refuses a database whose bookkeeping or records
 * are newer than these files, and creates the two bookkeeping tables. It then turns an old
 * single-number history into per-domain records and runs each unapplied file in its own
 * transaction, recording it. statements() splits a file into single statements for exec().
 */
#include "Migrations.h"

#include "Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

const QString Migrations::coreDomain = QStringLiteral("core");

namespace {

// One (domain, version) file that an old single-list number stood for.
struct DomainStep
{
    const char *domain;
    int version;
};

// What each number of the old single list had created, as domain files. Databases made before
// the per-domain files are translated with this table; it never changes.
const QList<QPair<int, QList<DomainStep>>> &legacySteps()
{
    // Example: an old database at version 3 gets core/1, auth/1, admin/1, organizations/1,
    // storage/1, auth/2, organizations/2 and chat/1.
    static const QList<QPair<int, QList<DomainStep>>> steps {
        {1, {{"core", 1}, {"auth", 1}, {"admin", 1}, {"organizations", 1}, {"storage", 1}}},
        {2, {{"auth", 2}}},
        {3, {{"organizations", 2}, {"chat", 1}}},
        {4, {{"admin", 2}}},
        {5, {{"bible", 1}}},
        {6, {{"bible", 2}}},
    };
    return steps;
}

// For example "auth/2"; the same form keys both the applied records and the known files.
QString key(const QString &domain, int version)
{
    return domain + u'/' + QString::number(version);
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void record(Database &db, const QString &domain, int version, const QString &name)
{
    db.exec(QStringLiteral(
                "INSERT INTO domain_migrations (domain, version, name, applied_at) VALUES (?, ?, ?, ?)"),
        {domain, version, name, now()});
}

// Turns an old database's single number into domain records, once, and leaves the marker.
void translateLegacyVersion(Database &db, const QList<Migration> &known)
{
    // The marker itself is excluded. With no older rows MAX yields NULL, and then there is nothing
    // to translate.
    const QVariant legacy
        = db.scalar(QStringLiteral("SELECT MAX(version) FROM schema_migrations WHERE version < ?"),
            {Migrations::perDomainMarker});
    // A present marker means the per-domain scheme is already in use, so translation never runs
    // twice.
    const bool marked = db.scalar(QStringLiteral("SELECT 1 FROM schema_migrations WHERE version = ?"),
                              {Migrations::perDomainMarker})
                            .isValid();
    if (marked || legacy.isNull() || !legacy.isValid())
        return;
    QHash<QString, QString> names;
    for (const Migration &migration : known)
        names.insert(key(migration.domain, migration.version), migration.name);
    for (const auto &[version, steps] : legacySteps()) {
        // Relies on the table being in ascending order.
        if (version > legacy.toInt())
            break;
        for (const DomainStep &step : steps) {
            const QString domain = QString::fromLatin1(step.domain);
            // Falls back to the domain name when no file with that key is among the known
            // migrations.
            record(db, domain, step.version, names.value(key(domain, step.version), domain));
        }
    }
}

} // namespace

QList<Migration> Migrations::load(const QStringList &domains)
{
    // "3_add_users.sql" gives version 3 and, once chopped, the name "3_add_users". Entries that do
    // not match, or cannot be opened, are skipped without error.
    static const QRegularExpression fileName(QStringLiteral(R"(^(\d+)_[a-z0-9_]+\.sql$)"));
    QList<Migration> all;
    for (const QString &domain : domains) {
        QList<Migration> files;
        const QDir folder(QStringLiteral(":/service/%1/migrations").arg(domain));
        for (const QString &entry : folder.entryList(QDir::Files, QDir::Name)) {
            const QRegularExpressionMatch match = fileName.match(entry);
            if (!match.hasMatch())
                continue;
            QFile file(folder.filePath(entry));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            files.append(
                {domain, match.captured(1).toInt(), entry.chopped(4), QString::fromUtf8(file.readAll())});
        }
        // entryList sorts by name, so "10_x.sql" would come before "9_x.sql"; this numeric sort
        // restores version order.
        std::sort(files.begin(), files.end(),
            [](const Migration &a, const Migration &b) { return a.version < b.version; });
        // Keeps the domain order: every file of one domain precedes every file of the next.
        all += files;
    }
    return all;
}

QStringList Migrations::statements(const QString &sql)
{
    QStringList list;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A "--" comment outside quotes is skipped up to its newline, and a newline is kept so the
        // tokens on either side never join.
        if (!inQuote && c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            while (i < sql.size() && sql.at(i) != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        // Each quote toggles the state, so a doubled '' inside a string toggles twice and the
        // string stays open; a semicolon inside quotes is kept as text.
        if (c == u'\'')
            inQuote = !inQuote;
        if (!inQuote && c == u';') {
            // Whitespace-only pieces, as between ";;", are dropped.
            if (!current.trimmed().isEmpty())
                list.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    // A last statement without a closing semicolon is still returned.
    if (!current.trimmed().isEmpty())
        list.append(current.trimmed());
    return list;
}

bool Migrations::apply(Database &db, const QStringList &domains, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Core comes first so its tables exist before any domain's files run.
    const QStringList ordered = QStringList {coreDomain} + domains;
    const QList<Migration> known = load(ordered);
    const auto newerScheme = [&](int version) {
        return fail(QStringLiteral("La base de datos es de una versión más nueva del servicio (esquema %1)")
                        .arg(version));
    };
    // A later bookkeeping scheme is refused before anything is written into its database. A
    // database without the table yet is new or empty.
    try {
        // A missing table makes scalar throw, which the empty catch treats as a new database; an
        // empty table gives NULL, which toInt turns into 0.
        if (const int version
            = db.scalar(QStringLiteral("SELECT MAX(version) FROM schema_migrations")).toInt();
            version > perDomainMarker)
            return newerScheme(version);
    } catch (const DatabaseError &) {
    }
    try {
        // Both tables, the translation and the marker are committed together or not at all.
        db.transaction([&] {
            // The old single list's table stays, with its marker, so an older service refuses the file.
            db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                                   " version INTEGER PRIMARY KEY,"
                                   " name TEXT NOT NULL,"
                                   " applied_at INTEGER NOT NULL)"));
            db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS domain_migrations ("
                                   " domain TEXT NOT NULL,"
                                   " version INTEGER NOT NULL,"
                                   " name TEXT NOT NULL,"
                                   " applied_at BIGINT NOT NULL,"
                                   " PRIMARY KEY (domain, version))"));
            // Must run before the marker is inserted, since the marker's presence is what stops
            // translation.
            translateLegacyVersion(db, known);
            if (!db.scalar(
                       QStringLiteral("SELECT 1 FROM schema_migrations WHERE version = ?"), {perDomainMarker})
                     .isValid()) {
                db.exec(QStringLiteral(
                            "INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)"),
                    {perDomainMarker, QStringLiteral("per-domain migrations (domain_migrations)"), now()});
            }
        });

        QSet<QString> applied;
        // Read after the translation, so translated records count as applied.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT domain, version FROM domain_migrations"));
        while (rows.next())
            applied.insert(key(rows.value(0).toString(), rows.value(1).toInt()));
        QSet<QString> knownKeys;
        for (const Migration &migration : known)
            knownKeys.insert(key(migration.domain, migration.version));
        // A record without a matching file was written by a newer service, and the database is
        // refused before any file runs.
        for (const QString &done : std::as_const(applied)) {
            if (!knownKeys.contains(done))
                return fail(QStringLiteral("La base de datos es de una versión más nueva del servicio (%1)")
                                .arg(done));
        }

        for (const Migration &migration : known) {
            if (applied.contains(key(migration.domain, migration.version)))
                continue;
            // A file's statements and its record commit together; a failing file rolls back alone
            // and ends apply(), while the files before it stay applied.
            db.transaction([&] {
                // Dialect placeholders are expanded before splitting, so the split sees the final
                // SQL.
                for (const QString &statement : statements(db.dialect().expand(migration.sql)))
                    db.exec(statement);
                record(db, migration.domain, migration.version, migration.name);
            });
        }
    } catch (const DatabaseError &e) {
        // Any statement failure, in the bookkeeping or in a file, becomes the returned message.
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}
