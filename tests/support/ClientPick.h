#pragma once

#include "support/NamedChild.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

// A script for the client search: finds the client with that key and picks it
// with a double click, as the person would.
inline std::function<int(QDialog&)> pickClientKey(qint32 key)
{
    return [key](QDialog& d) {
        namedChild<QLineEdit>(d, "txtbbclientid")->setText(QString::number(key));
        auto* grid = namedChild<QTableWidget>(d, "gdClient");
        EXPECT_EQ(grid->rowCount(), 1);
        grid->selectRow(0);
        emit grid->cellDoubleClicked(0, 1);
        return int(QDialog::Accepted);
    };
}
