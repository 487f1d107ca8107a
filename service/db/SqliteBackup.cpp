#include "SqliteBackup.h"

#include <QFile>
#include <memory>
#include <sqlite3.h>

namespace {
// Lets unique_ptr close a connection; sqlite3_close_v2 on null does nothing.
struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection open(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    // SQLite can hand back a handle even when opening fails, so it is wrapped before rc is
    // checked: the handle is closed on that path too, and its message is read before the close.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(
                path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        return nullptr;
    }
    // The service may hold the write lock for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db, 10000);
    return connection;
}
} // namespace

bool SqliteBackup::copy(const QString &source, const QString &target, QString *error)
{
    // Read-write without create: a database left by a crash may need its log recovered first.
    const Connection from = open(source, SQLITE_OPEN_READWRITE, error);
    if (!from)
        return false;
    const Connection to = open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!to)
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(to.get()));
        return false;
    }
    // All pages in one step: one read transaction, so one consistent moment of the source.
    int rc = SQLITE_OK;
    // Retries only while the result is busy or locked, up to 100 tries 100 ms apart (about 10
    // seconds); any other result, SQLITE_DONE included, ends the loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    // Runs after every successful init, releasing the backup before the result is judged; rc still
    // holds the last step's result.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

bool SqliteBackup::check(const QString &path, QString *error)
{
    const Connection db = open(path, SQLITE_OPEN_READWRITE, error);
    if (!db)
        return false;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db.get()));
        return false;
    }
    QString answer;
    // Only the first row is read: "ok" when the database is sound, otherwise the first problem
    // reported, which becomes the error.
    if (sqlite3_step(statement) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    else
        answer = QString::fromUtf8(sqlite3_errmsg(db.get()));
    sqlite3_finalize(statement);
    if (answer == u"ok")
        return true;
    if (error)
        *error = answer;
    return false;
}
