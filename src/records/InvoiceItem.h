#pragma once

#include "records/KeyHandBack.h"

#include "platform/DbDate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class Recordset;

// One line of a stored invoice (table invoiceitem): the accommodation of a
// booking ("B", ItemID its booking) or one extra ("X", ItemID the extra).
// ItemDate (the booking's arrival or the extra's day) is kept in the stored
// date form like every other date, so lines sort by day under any desktop
// locale. The service key sits third.
class InvoiceItem {
public:
    qint32 BBInvoiceItemID = 0;
    qint32 BBInvoiceID = 0;
    qint32 InvoiceItemID = 0;
    QString itemType;
    qint32 ItemID = 0;
    QDateTime ItemDate = DbDate::zero();
    QString Description;
    double Qty = 0;
    double Price = 0;
    qint16 VatCode = 0;

    // The columns whose stored value could not be read by a reading through
    // fillShown (damaged, or written by another program); their members hold
    // their defaults, and update refuses to write the line.
    QStringList Unread;

    // Saves by the record save rule and journals "U"; BBInvoiceItemID then holds the key.
    void update(Database& db);
    // False, fields unchanged, when there is no such line.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // As fillFields, a number or date that cannot be read named in Unread.
    void fillShown(const Recordset& rs);

    friend bool operator==(const InvoiceItem&, const InvoiceItem&) = default;

private:
    void fill(const Recordset& rs, QStringList* unread);

    KeyHandBack m_keyHandBack;
};
