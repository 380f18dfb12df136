#pragma once

class Database;

// Queues every row of the synchronised tables for upload again ("I" journal
// rows), after dropping their pending changes. Pending deletions stay, and so
// do the pending rows of tables it does not queue (credit notes), which would
// otherwise never reach the service. One transaction.
void queueFullResend(Database& db);
