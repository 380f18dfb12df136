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

} // namespace Schema
