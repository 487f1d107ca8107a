#pragma once

#include <QString>
#include <QStringList>

// What differs between the database engines the service can run on. Migrations and queries are
// written in the SQL both engines run (types, RETURNING, ON CONFLICT upserts); the few things one
// engine alone has go through here: connection settings, transaction start, case-insensitive
// text, and the engine words a migration may use:
//
//   ${bytes}          a column of raw bytes
//   ${nocase}         after a text column: compares without regard to ASCII case
//   ${serial_key}     a 64-bit key the engine numbers, never reusing a number
//   ${without_rowid}  after a table: stored by its primary key alone
//
// Only SQLite is implemented today; PostgreSQL comes as a second engine.
class SqlDialect
{
public:
    enum class Engine { SQLite };

    static const SqlDialect &sqlite();

    Engine engine() const { return m_engine; }
    // The Qt SQL driver.
    QString driverName() const;
    // Run on every new connection.
    QStringList connectionSettings() const;
    // Starts the outermost transaction, taking the write lock at once.
    QString beginTransaction() const;
    // A migration's text with its engine words replaced; throws DatabaseError on an unknown word.
    QString expand(const QString &sql) const;
    // `expression` ordered or compared without regard to ASCII case.
    QString caseInsensitive(const QString &expression) const;

private:
    explicit SqlDialect(Engine engine)
        : m_engine(engine)
    {
    }

    Engine m_engine;
};
