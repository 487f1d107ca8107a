#include "SqlDialect.h"

#include "DatabaseError.h"

#include <QHash>
#include <QRegularExpression>

const SqlDialect &SqlDialect::sqlite()
{
    static const SqlDialect dialect(Engine::SQLite);
    return dialect;
}

QString SqlDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

QStringList SqlDialect::connectionSettings() const
{
    // FULL: with WAL, NORMAL may lose the last acknowledged writes on a power cut; FULL syncs the
    // log at every commit, so an answered write survives one.
    return {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("PRAGMA synchronous = FULL"), QStringLiteral("PRAGMA busy_timeout = 5000")};
}

QString SqlDialect::beginTransaction() const
{
    // A deferred transaction that later writes can fail with "database is locked" mid-way.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqlDialect::expand(const QString &sql) const
{
    static const QHash<QString, QString> words {
        {QStringLiteral("bytes"), QStringLiteral("BLOB")},
        {QStringLiteral("nocase"), QStringLiteral("COLLATE NOCASE")},
        // INTEGER PRIMARY KEY is SQLite's row number; AUTOINCREMENT keeps numbers from coming back.
        {QStringLiteral("serial_key"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
        {QStringLiteral("without_rowid"), QStringLiteral("WITHOUT ROWID")},
    };
    static const QRegularExpression word(QStringLiteral(R"(\$\{([a-z_]+)\})"));
    QString result;
    qsizetype last = 0;
    for (auto it = word.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto found = words.constFind(match.captured(1));
        if (found == words.constEnd())
            throw DatabaseError("unknown engine word in a migration: " + match.captured(0).toStdString());
        result += QStringView(sql).mid(last, match.capturedStart() - last);
        result += *found;
        last = match.capturedEnd();
    }
    result += QStringView(sql).mid(last);
    return result;
}

QString SqlDialect::caseInsensitive(const QString &expression) const
{
    return expression + QStringLiteral(" COLLATE NOCASE");
}
