#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One numbered step of the schema. Steps only ever get appended: a released step never changes.
struct Migration
{
    int version;
    QString name;
    QStringList statements;
};

class Migrations
{
public:
    static const QList<Migration> &all();

    // Applies every step newer than the database, each in its own transaction, and records it
    // in schema_migrations. Refuses a database written by a newer service.
    static bool apply(Database &db, QString *error);
    static int currentVersion(Database &db);
};
