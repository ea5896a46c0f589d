#pragma once

#include "db/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Where the shop's data lives: the SQLite file (the default) or a PostgreSQL
// server that several counters share.
struct DatabaseTarget
{
    Backend backend = Backend::SQLite;
    QString filePath;                  // SQLite
    QString host, user, password, name; // PostgreSQL
    int port = 5432;

    static DatabaseTarget sqliteFile(const QString &path);
    // postgresql://user[:password]@host[:port]/database
    static std::optional<DatabaseTarget> fromUrl(const QString &url, QString *error);
    // --database URL on the command line, else VEXARO_DATABASE, else the
    // SQLite file in the program's folder.
    static std::optional<DatabaseTarget> fromStartup(const QStringList &arguments, QString *error);
    QString describe() const;
};

namespace Database {

// The one connection every dataset of the program shares.
inline const QString ConnectionName = QStringLiteral("CDCon");

// Opens the shop's database under the connection name. A database that holds
// no tables yet is given the schema and the starting rows in one transaction;
// an existing one is opened as it is. On failure nothing is left half-made,
// the connection is removed and the message names the problem.
bool open(const DatabaseTarget &target, const QString &connectionName, QString *error);
void close(const QString &connectionName);

// What opening does to an older shop's database (tables, columns, indexes and
// ledger day sums added since), done again on the open connection: after a
// backup made by an older version has been put back.
bool bringUpToDate(const QString &connectionName, QString *error);

QSqlDatabase connection(const QString &connectionName = ConnectionName);

// The tables of the schema that the database lacks (lower-case names).
QStringList missingTables(const QSqlDatabase &db);

} // namespace Database
