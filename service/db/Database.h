#pragma once

#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <exception>

// The service's one database (a SQLite file). Every statement goes through exec() with bound
// values, so no outside text ever becomes part of the SQL; what the engine alone understands comes
// from dialect().
class Database
{
public:
    explicit Database(const QString &filePath);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool open(QString *error);
    void close();

    const SqlDialect &dialect() const { return m_dialect; }

    // Prepares, binds positionally and runs; throws DatabaseError on failure. The returned query
    // is positioned before its first row.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // For many runs of one statement (bulk imports): prepare once, then run() with each row's values.
    QSqlQuery prepare(const QString &sql);
    static void run(QSqlQuery &query, const QVariantList &values);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // Runs `work` atomically: all of it is kept, or, when it throws, none of it. Nests.
    template<typename Work> auto transaction(Work &&work) -> decltype(work())
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                commit();
            } else {
                auto result = work();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void begin();
    void commit();
    void rollback();

    const SqlDialect &m_dialect = SqlDialect::sqlite();
    QString m_filePath;
    QString m_connectionName;
    int m_depth = 0;
};
