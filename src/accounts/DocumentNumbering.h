#pragma once

#include <QString>
#include <functional>

class Database;

// Document numbers per type ("INV", "PRO", "CRN", "JNL", ...), one counter row
// each in table trantype. The counters live in the database file, so PCs that
// share the file share them: a number is drawn inside a write-locked
// transaction together with the document that uses it, so two PCs never get
// the same number and a document that is rolled back gives its number back.

// The next number of the type, already stored as its last number. A type
// without a counter row starts from the ledger's highest number of the type;
// a counter that cannot be read (damaged, or written by another program) goes
// on from the highest number already given to the type, in the ledger or on
// its stored documents (invoices, pro formas, credit notes), never from a
// value made up for it; so does one whose next number is no document number
// (below 1) or is already held by a document of the type.
// Opens an ImmediateTransaction of its own (nested when the caller holds one,
// which it should when the number goes on a document; a caller's transaction
// that is not write-locked is an error).
qint32 nextTransactionNumber(Database& db, const QString& tranType);

// The highest TranNo of the type in the client ledger; 0 when there is none.
// A TranNo that cannot be read as a whole number is no number given.
qint32 getLastTransactionNumber(Database& db, const QString& tranType);

// Issues a document of the type: draws the next number and hands it to
// writeDocument, both in one ImmediateTransaction, and returns the number.
// When the number would be the type's first (1 or less), first asks what
// number to start from, before any lock is taken; an empty answer or Cancel
// returns -1 at once, a type without a counter row then started, so the
// question is not put again (over a counter that is there, or a first number
// already held, Cancel writes nothing); an answer that is no whole number of 1
// or more is refused and the question repeated, and so is one a document of
// the type already holds (looked at under the lock that stores it), saying
// so. writeDocument may be empty; when it throws, nothing of the document or
// its number is kept and the error reaches the caller. It runs under the
// write lock, so it must not wait for the person (no boxes).
qint32 getDocumentNumber(Database& db, const QString& tranType,
                         const std::function<void(qint32 number)>& writeDocument = {});
