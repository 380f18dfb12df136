#pragma once

#include "app/RowAsRead.h"

#include <QString>

class AppContext;
class QLineEdit;
class dlgClientTran;

// A ledger row entered by hand: a credit note, a payment received (with its
// payment record, on no account) or a journal; numbered, saved and the
// client's ledger matched again, all in one transaction.
class ClientTranForm {
public:
    void initialise(AppContext& owner, qint32 clientID);

    // True once a transaction was saved.
    bool NewData() const { return m_newData; }

private:
    void showFieldsForType();
    void boxFocusIn(QLineEdit* box);
    void boxFocusOut(QLineEdit* box);
    void save();
    void saveTransaction(double amount);

    AppContext* m_owner = nullptr;
    qint32 m_clientID = 0;
    RowAsRead m_clientAsRead;  // the client whose ledger it is, retired or not
    dlgClientTran* m_window = nullptr;
    bool m_newData = false;
};
