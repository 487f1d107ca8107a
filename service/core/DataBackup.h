#pragma once

#include <QString>

// A copy of a data folder that the service can start from: a folder holding `marevo.sqlite`
// (taken with SQLite's online backup, so it may be made while the service runs and writes) and
// `objects/` (the stored files) and `media/` (lesson videos). The mail outbox is not part of it.
namespace DataBackup {
// Copies the data folder `dataDir` into `target`, a folder that must not exist yet or be empty.
bool backup(const QString &dataDir, const QString &target, QString *error);
// Puts the backup `source` into `dataDir`, which must not exist yet or be empty; the database is
// checked (PRAGMA integrity_check) before anything is written.
bool restore(const QString &source, const QString &dataDir, QString *error);
} // namespace DataBackup
