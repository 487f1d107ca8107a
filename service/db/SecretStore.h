#pragma once

#include <QByteArray>
#include <QString>

class Database;

// Keys the service makes for itself (object-store form and download signatures). Created at
// random on first use and kept in the database, so addresses survive a restart.
class SecretStore
{
public:
    static QByteArray getOrCreate(Database &db, const QString &name, int byteCount = 32);
};
