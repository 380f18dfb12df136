/*
 * Builds the booking search window and keeps its texts in the chosen language. The constructor
 * lays out an instructions frame, a two-column grid of labelled search boxes, the Search button, a
 * read-only result grid, and the Move and Return buttons. It then calls setCaptions to fill every
 * text. On each language change the subscription calls changeLanguage, then setCaptions, then
 * emits languageChanged, so receivers of the signal find the new captions already in place.
 */
#include "bookings/dlgSearch.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

dlgSearch::dlgSearch(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
          emit languageChanged();
      })
{
    setObjectName(QStringLiteral("dlgSearch"));
    frmSearchBookingInstructions = named(new QGroupBox(this), "frmSearchBookingInstructions");
    lblSearchBookingInstructionNarr =
        named(new QLabel(frmSearchBookingInstructions), "lblSearchBookingInstructionNarr");
    lblSearchBookingInstructionNarr->setWordWrap(true);
    lblDoubleClickToViewNarr = named(new QLabel(frmSearchBookingInstructions), "lblDoubleClickToViewNarr");
    auto* instructions = new QVBoxLayout(frmSearchBookingInstructions);
    instructions->addWidget(lblSearchBookingInstructionNarr);
    instructions->addWidget(lblDoubleClickToViewNarr);

    auto* boxes = new QGridLayout;
    int row = 0;
    // Places a new label and its box side by side on the current row: column n uses grid columns
    // 2n and 2n+1, so column 1 on row 2 puts the label at (2, 2) and the box at (2, 3). The label
    // becomes the box's buddy. Because row is captured by reference, each ++row below moves later
    // calls down a row.
    const auto add = [&](QLabel*& label, const char* labelName, QWidget* box, int column) {
        label = named(new QLabel(this), labelName);
        label->setBuddy(box);
        boxes->addWidget(label, row, column * 2);
        boxes->addWidget(box, row, column * 2 + 1);
    };
    // Creates a line edit, stores it in the member passed by reference and returns it. As an
    // argument of add it runs first, so the box exists before add sets the buddy.
    const auto text = [&](QLineEdit*& box, const char* name) {
        box = named(new QLineEdit(this), name);
        return box;
    };
    add(lblFirstName, "lblFirstName", text(txtFirstName, "txtFirstName"), 0);
    add(lblInvoiceNo, "lblInvoiceNo", text(txtInvoiceNo, "txtInvoiceNo"), 1);
    ++row;
    add(lblSurname, "lblSurname", text(txtSurname, "txtSurname"), 0);
    add(lblProformaNo, "lblProformaNo", text(txtProformaNo, "txtProformaNo"), 1);
    ++row;
    add(lblPhoneNo, "lblPhoneNo", text(txtPhoneNo, "txtPhoneNo"), 0);
    add(lblBBBookingID, "lblBBBookingID", text(txtBBBookingID, "txtBBBookingID"), 1);
    ++row;
    add(lblEmail, "lblEmail", text(txtEmail, "txtEmail"), 0);
    add(lblQVID, "lblQVID", text(txtQVID, "txtQVID"), 1);
    ++row;
    add(lblCompany, "lblCompany", text(txtCompany, "txtCompany"), 0);
    add(lblGuestRef, "lblGuestRef", text(txtReference, "txtReference"), 1);
    ++row;
    // The combo box is made before add is called, because add needs the box to exist; it sits
    // alone on the last row in the left column.
    cboStatus = named(new QComboBox(this), "cboStatus");
    add(lblStatus, "lblStatus", cboStatus, 0);
    // Only the box columns stretch, so the labels keep their width and the two box columns share
    // the extra space.
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    // Only the invoice, pro forma, booking ID and QVID boxes get the numeric key filter.
    for (QLineEdit* box : {txtInvoiceNo, txtProformaNo, txtBBBookingID, txtQVID})
        NumericKeyFilter::install(box);

    cmdSearch = named(new QPushButton(this), "cmdSearch");
    // As the default button, Search is pressed when Enter is hit in the dialog.
    cmdSearch->setDefault(true);
    gdBookings = named(makeReadOnlyGrid(this), "gdBookings");
    cmdMove = named(new QPushButton(this), "cmdMove");
    cmdCancel = named(new QPushButton(this), "cmdCancel");

    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch();
    searchRow->addWidget(cmdSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdMove);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmSearchBookingInstructions);
    layout->addLayout(boxes);
    layout->addLayout(searchRow);
    layout->addWidget(gdBookings, 1);
    layout->addLayout(buttons);
    resize(760, 620);
    setCaptions();
}

void dlgSearch::setCaptions()
{
    // Wraps applyString for labels: the English default is passed as a Latin-1 char string, and
    // the setter writes into the given label.
    const auto label = [](int id, const char* english, QLabel* l) {
        applyString(id, QString::fromLatin1(english), [l](const QString& t) { l->setText(t); });
    };
    applyString(1319, QStringLiteral("Search for a booking"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1464, QStringLiteral("Instructions"),
                [this](const QString& t) { frmSearchBookingInstructions->setTitle(t); });
    label(1475,
          "You can search with just a few letters of the name or phone number. Alternatively, you might search on a "
          "type of booking status or the quorvel booking number (QVID).",
          lblSearchBookingInstructionNarr);
    label(1474, "Double-click the booking to view the details. ", lblDoubleClickToViewNarr);
    label(1466, "First Name:", lblFirstName);
    label(1471, "Surname:", lblSurname);
    label(1472, "Phone No:", lblPhoneNo);
    label(1473, "Email:", lblEmail);
    label(1470, "Company:", lblCompany);
    label(1420, "Status:", lblStatus);
    label(1468, "Guest Ref:", lblGuestRef);
    label(1469, "Inv. No:", lblInvoiceNo);
    label(1467, "Pro Forma:", lblProformaNo);
    label(1437, "Booking ID:", lblBBBookingID);
    label(1434, "QVID:", lblQVID);
    applyString(1465, QStringLiteral("Begin Search"), [this](const QString& t) { cmdSearch->setText(t); });
    applyString(1462, QStringLiteral("&Move Calendar to Booking Date"), [this](const QString& t) { cmdMove->setText(t); });
    applyString(1463, QStringLiteral("Move the calendar to the date of this booking."),
                [this](const QString& t) { cmdMove->setToolTip(t); });
    applyString(1476, QStringLiteral("&Return to Calendar"), [this](const QString& t) { cmdCancel->setText(t); });
}
