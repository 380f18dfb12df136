#include "reports/TransactionsCriteriaForm.h"

#include "accounts/dlgClientTranSearch.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

std::optional<TransactionsReport::Criteria> askTransactionCriteria(AppContext&,
                                                                   const TransactionsReport::Criteria& defaults)
{
    dlgClientTranSearch window;
    window.cboTranType->clear();
    window.cboTranType->addItems({QStringLiteral("All"), QStringLiteral("INV"), QStringLiteral("PMT"),
                                  QStringLiteral("CRN"), QStringLiteral("JNL")});
    window.cboTranType->setCurrentIndex(0);
    window.dpStart->setDate(defaults.start);
    window.dpEnd->setDate(defaults.end);

    std::optional<TransactionsReport::Criteria> chosen;
    QObject::connect(window.cmdSearch, &QPushButton::clicked, &window, [&] {
        if (window.dpEnd->date() < window.dpStart->date()) {
            Ui::msgBox(QStringLiteral("Start date is after the end date."), MsgButtons::OK, MsgIcon::Critical,
                       QStringLiteral("Date error"));
            return;
        }
        TransactionsReport::Criteria c;
        if (window.cboTranType->currentIndex() >= 1)
            c.tranType = window.cboTranType->currentText();
        c.tranNo = window.txtTranNo->text();
        c.start = window.dpStart->date();
        c.end = window.dpEnd->date();
        c.reference = window.txtReference->text();
        c.amount = window.txtAmount->text();
        chosen = c;
        window.accept();
    });
    QObject::connect(window.cmdExit, &QPushButton::clicked, &window, &QDialog::reject);
    Ui::runModal(window);
    return chosen;
}
