#pragma once

#include <QString>

// Copies a SQLite database file with the engine's online backup, page by page inside one read
// transaction: the copy is the database as it stood at one moment, even while another process
// (the running service) keeps writing to it, which a plain file copy of a WAL database is not.
namespace SqliteBackup {
// Writes the database at `source` into `target` (created, or replaced when it exists). The source
// is opened without creating it; false with the reason in `error` on failure.
bool copy(const QString &source, const QString &target, QString *error);
// Whether the database at `path` answers PRAGMA integrity_check with "ok"; else the reason.
bool check(const QString &path, QString *error);
} // namespace SqliteBackup
