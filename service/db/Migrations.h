#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One numbered SQL file of a domain (":/service/<domain>/migrations/NNN_name.sql"). Files only
// ever get added: a released file never changes.
struct Migration
{
    QString domain;
    int version;
    // The file's name without its extension ("001_conversations").
    QString name;
    QString sql;
};

// Brings the schema up to date, domain by domain. Applied files are recorded in
// domain_migrations (domain, version). A database from before the per-domain files recorded one
// number in schema_migrations; that number is translated into the domain records it stands for
// on first open, and schema_migrations then carries a marker row that makes older services
// refuse the database instead of misreading it.
class Migrations
{
public:
    // The service's own tables, before every domain's.
    static const QString coreDomain;
    // The marker version in schema_migrations (above every number the old single list reached).
    static constexpr int perDomainMarker = 7;

    // The files of `domains`, domain by domain in the given order, each domain's by number.
    static QList<Migration> load(const QStringList &domains);
    // Applies what is missing, each file in its own transaction, and records it. Refuses a
    // database written by a newer service (a file or domain it does not know).
    static bool apply(Database &db, const QStringList &domains, QString *error);
    // A file's statements, split at the semicolons outside quotes and comments.
    static QStringList statements(const QString &sql);
};
