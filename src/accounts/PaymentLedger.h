#pragma once

#include "records/ClientTran.h"
#include "records/Payment.h"

#include <optional>

class Database;

// A payment and its twin in the client ledger: the "PMT" row whose TranNo is
// the payment's key. The payment editors store through these, so a payment
// never lands without its ledger row, nor its reference apart from the row's.
namespace PaymentLedger {

// Stores a new payment and its ledger row for the client (the account's
// invoice-to client) and matches that client's ledger, in one transaction.
void addPayment(Database& db, Payment& payment, qint32 clientKey);

// The payment's ledger row; when it is missing, says so ("Invalid BBPaymentID
// offered in getClientTran: " and the key) and gives nothing.
std::optional<ClientTran> getClientTran(Database& db, const Payment& payment);

// Copies the payment's Reference into its ledger row, nothing else of the
// row; a missing row is reported and nothing is written.
void updateClientTranReference(Database& db, const Payment& payment);

// Stores a changed payment (its reference, or its account) and gives its
// ledger row the same reference, in one transaction.
void saveChangedPayment(Database& db, Payment& payment);

} // namespace PaymentLedger
