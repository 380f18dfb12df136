#pragma once

// Plugs the invoice and credit-note viewers, the payment transaction editor
// and the manual ledger entry into the client editor's ledger.
void registerLedgerDialogs();
