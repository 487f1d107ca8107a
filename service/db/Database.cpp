/*
 * Wraps one named Qt SQL connection to the service's SQLite file. open() registers and opens it
 * with the dialect's driver and applies the dialect's connection settings. exec(), prepare(),
 * run() and scalar() run statements with bound values and throw DatabaseError on every failure.
 * begin(), commit() and rollback() track a nesting depth: only the outermost level issues BEGIN
 * and COMMIT, and inner levels use numbered savepoints.
 */
#include "Database.h"

#include <QFile>
#include <QSqlError>
#include <QUuid>

Database::Database(const QString &filePath)
    : m_filePath(filePath)
    , m_connectionName(QStringLiteral("marevo-service-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database()
{
    close();
}

bool Database::open(QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_connectionName);
    db.setDatabaseName(m_filePath);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // Password hashes, token digests and the service's own keys live here: owner only.
    // SQLite gives its -wal and -shm files the same permissions.
    QFile::setPermissions(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        // Settings run in order; the first that fails ends open() with its message.
        for (const QString &setting : m_dialect.connectionSettings())
            exec(setting);
    } catch (const DatabaseError &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void Database::close()
{
    // Returns at once when open() never registered the connection or an earlier close() already
    // removed it.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values)
{
    // Passing false means a closed connection is not reopened here.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(sql))
        throw DatabaseError(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(query.lastError().text().toStdString());
    return query;
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(sql))
        throw DatabaseError(query.lastError().text().toStdString());
    return query;
}

void Database::run(QSqlQuery &query, const QVariantList &values)
{
    // Binds by index, so each run replaces the previous row's values.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        throw DatabaseError(query.lastError().text().toStdString());
}

QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void Database::begin()
{
    // Outer begin issues BEGIN (depth 0→1); a nested begin creates nested_1 (1→2). The nested
    // commit drops back to 1 and releases nested_1, and the outer commit reaches 0 and issues
    // COMMIT.
    if (m_depth == 0)
        exec(m_dialect.beginTransaction());
    else
        exec(QStringLiteral("SAVEPOINT nested_%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    // Decrementing first makes m_depth equal to the number used when the savepoint was created.
    --m_depth;
    if (m_depth == 0)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT nested_%1").arg(m_depth));
}

void Database::rollback()
{
    --m_depth;
    try {
        if (m_depth == 0) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            // Rolling back to a savepoint keeps it open, so it is released too and the enclosing
            // transaction carries on.
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT nested_%1").arg(m_depth));
            exec(QStringLiteral("RELEASE SAVEPOINT nested_%1").arg(m_depth));
        }
    } catch (const DatabaseError &) {
        // The original failure is what the caller needs to see.
    }
}
