#pragma once

class Database;

// Queues every row of the synchronised tables for upload again ("I" journal
// rows). A record whose change or removal is pending keeps that row instead:
// the change the service has not taken goes up as such, and no reply of the
// re-send writes over it (SynchMerge). The pending rows of tables it does not
// queue (credit notes) stay too, as they would otherwise never reach the
// service. One transaction.
void queueFullResend(Database& db);
