#pragma once

#include <QString>

// One printable line of an account document: up to four texts and an amount.
// What each text holds depends on the list the line is in (accommodation,
// extras or payments); see AccountsDocument.
class AccountLineItem
{
public:
    qint32 BB_ID = 0;
    QString Line1;
    QString Line2;
    QString Line3;
    QString Line4;
    double Amount = 0;
};
