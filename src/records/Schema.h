#pragma once

#include "platform/Database.h"

#include <QString>
#include <memory>

// The database delivered with the program: every table, index and the rows it
// ships with, from the schema script built into the program.
namespace Schema {

QString script();
// Creates a new file at path (replacing any) holding the empty delivered database.
std::unique_ptr<Database> createDelivered(const QString& path, const QByteArray& key);
// Adds to a file made by an earlier version what the script has gained since
// (the journal's online key of a removed record), in one write-locked
// transaction; a file that has it all is only read. Throws DbError when the
// file cannot take it (read-only, held locked by another PC).
void bringUpToDate(Database& db);

} // namespace Schema
