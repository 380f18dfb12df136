/*
 * Edits one client in a modal window. initialise closes the client's empty accounts through the
 * hooks, then loads the client row, its extra fields, accounts and ledger, noting values that
 * could not be read so they are named once. Before reading, it records the written columns and
 * each extra field as read. saveClient requires those unchanged inside one transaction, writes the
 * client and its fields, and publishes the results only after commit. m_key is the key a save
 * writes to and becomes 0 when the user turns an edit into a new client; m_openedKey keeps the key
 * the window opened with.
 */
#include "clients/ViewClient.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/StatusLists.h"
#include "app/WidgetHelpers.h"
#include "clients/ClientExtrasSave.h"
#include "clients/ClientHooks.h"
#include "clients/CompanyLk.h"
#include "clients/dlgClient.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/RecordStore.h"
#include "records/client.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <limits>
#include <stdexcept>

namespace {

// The longest text an extra field's value may hold; the gdExtra itemChanged handler cuts longer
// values down to it.
constexpr int ExtraValueLength = 30;

QTableWidgetItem* extraItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

// The columns of the client row that a save writes back from the window,
// and whether the client is still active: a save onto a client retired
// meanwhile would land on the record its bookings have left.
const QStringList& comparedColumns()
{
    // Built once. Keep it in step with the columns saveClient assigns from the window, since these
    // are the columns recorded as read and required unchanged at save.
    static const QStringList columns{
        QStringLiteral("clienttype"), QStringLiteral("title"),   QStringLiteral("firstname"),
        QStringLiteral("surname"),    QStringLiteral("company"), QStringLiteral("email"),
        QStringLiteral("phoneno"),    QStringLiteral("notes"),   QStringLiteral("vatno"),
        QStringLiteral("add1"),       QStringLiteral("add2"),    QStringLiteral("bbratesheetid"),
        QStringLiteral("active")};
    return columns;
}

} // namespace

QString ViewClient::clientTypeCode(int position)
{
    // Positions 0 to 3 of the type list; -1 (nothing selected) or any other position falls back to
    // "I". For example, position 1 gives "C".
    static const char* const codes[] = {"I", "C", "T", "O"};
    if (position < 0 || position > 3)
        return QStringLiteral("I");
    return QLatin1String(codes[position]);
}

void ViewClient::initialise(AppContext& main, qint32 clientID)
{
    m_main = &main;
    m_db = &main.DB();
    // A negative key opens the editor for a new client, as 0 does, while NewClientID keeps the
    // value passed in unless a save replaces it.
    m_key = clientID < 0 ? 0 : clientID;
    // m_openedKey never changes after this: the caption and the restore after a failed save go by
    // it, while ok() may set m_key to 0.
    m_openedKey = m_key;
    m_unread = UnreadRows();
    NewClientID = clientID;
    ChangesMade = false;
    dlgClient window;
    m_window = &window;
    setCaption();

    connectGuarded(&window, &dlgClient::activated, &window, [&window] { window.txtFirstName->setFocus(); });
    connectGuarded(window.cmdOK, &QPushButton::clicked, &window, [this] { ok(); });
    QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::close);
    connectGuarded(window.cmdFieldAdd, &QPushButton::clicked, &window, [this] { addField(); });
    connectGuarded(window.cmdFieldDelete, &QPushButton::clicked, &window, [this] { deleteField(); });
    connectGuarded(window.cmdCompanyLk, &QToolButton::clicked, &window, [this] { lookupCompany(); });
    connectGuarded(window.cmdEmail, &QToolButton::clicked, &window, [this] { copyEmail(); });
    connectGuarded(window.tbClient, &QTabWidget::currentChanged, &window, [this](int i) { tabChanged(i); });
    // Setting the shortened text fires itemChanged again, but the value is then within the limit,
    // so the handler stops there.
    connectGuarded(window.gdExtra, &QTableWidget::itemChanged, &window, [](QTableWidgetItem* item) {
        if (item->column() == dlgClient::ExtraValue && item->text().size() > ExtraValueLength)
            item->setText(item->text().left(ExtraValueLength));
    });
    connectGuarded(window.gdAccounts, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { accountDoubleClicked(row); });
    connectGuarded(window.gdClientTran, &QTableWidget::cellDoubleClicked, &window,
                   [this](int row, int) { tranDoubleClicked(row); });
    connectGuarded(window.cmdAddClientTran, &QPushButton::clicked, &window, [this] { addClientTran(); });
    connectGuarded(window.cmdStatement, &QPushButton::clicked, &window, [this] { statement(); });

    // An empty account left open because a value of it cannot be read is
    // named as Close Empty Accounts names it, once along the windows opened from here.
    m_accountsLeftOpen = UnreadRows(UnreadRows::Shown::NotUsed);
    // Runs before the account grids are filled, so the accounts tab lists the accounts as this
    // call leaves them.
    clientHooks().closeEmptyAccountsForClient(*m_db, m_key, m_accountsLeftOpen);
    m_accountsLeftOpen.tell();
    setupAccountGrids();
    // A new client starts as an individual, with RACK (sheet 0) selected.
    if (m_key == 0) {
        fillClientTypeList(window.cboClientType, QStringLiteral("I"));
        BBRateSheetID = 0;
        fillRateSheets(0);
    } else if (!loadClient()) {
        m_window = nullptr;
        return;
    }
    Ui::runModal(window);
    m_window = nullptr;
}

void ViewClient::setCaption()
{
    // The caption is kept as a function, so localise builds it from m_openedKey and m_retired as
    // they stand. With the default texts, key 42 retired gives "Client Details (ID 42) - Retired".
    m_window->titleText = [this] {
        if (m_openedKey == 0)
            return getString(2138, QStringLiteral("Add new client."));
        return getString(2137, QStringLiteral("Client Details (ID ")) + QString::number(m_openedKey)
            + QLatin1Char(')') + m_retired;
    };
    m_window->localise();
}

bool ViewClient::loadClient()
{
    // Kept before the window reads what it shows (see RowAsRead).
    m_clientAsRead =
        RowAsRead::read(*m_db, QStringLiteral("client"), QStringLiteral("bbclientid"), m_key, comparedColumns());
    client c;
    if (!c.fetch(*m_db, m_key)) {
        Ui::msgBox(getString(2116, QStringLiteral("Error: Could not fetch client. Please call quorvel")),
                   MsgButtons::OK, MsgIcon::Critical,
                   getString(2117, QStringLiteral("Error: Could not fetch client")));
        return false;
    }
    m_loadedSurname = c.Surname;
    m_loadedCompany = c.Company;
    // Only "N" marks the client retired; the suffix is set and the caption rebuilt.
    if (c.Active == QLatin1String("N")) {
        m_retired = QStringLiteral(" - Retired");
        setCaption();
    }
    dlgClient& w = *m_window;
    fillClientTypeList(w.cboClientType, c.ClientType);
    w.lblDateCreated->setText(cellOf(c.DateCreated, [](const QDateTime& d) {
        return programLocale().toString(d, QStringLiteral("dd MMM yyyy HH:mm"));
    }));
    // Shown empty, named once; a save would write them back, so it is
    // refused while either cannot be read, unless a rate sheet is chosen.
    m_unread.note(c.DateCreated.has_value(),
                  [] { return getString(65991, QStringLiteral("The date this client was created")); });
    m_unread.note(c.BBRateSheetID.has_value(), [] {
        return getString(65992, QStringLiteral("The rate sheet of this client (choose one before saving)"));
    });
    // Taken as none yet, which a save stores: the service then keys the client afresh.
    m_unread.note(!c.ClientIDUnread, [] {
        return getString(66031, QStringLiteral("The online number of this client (taken as none yet)"));
    });
    // "P" shows PC, "C" shows Cell, and any other value, empty included, shows Server.
    if (c.CreatedOn == QLatin1String("P"))
        w.lblCreatedOn->setText(QStringLiteral("PC"));
    else if (c.CreatedOn == QLatin1String("C"))
        w.lblCreatedOn->setText(getString(2118, QStringLiteral("Cell")));
    else
        w.lblCreatedOn->setText(getString(2119, QStringLiteral("Server")));
    w.txtTitle->setText(c.Title);
    w.txtFirstName->setText(c.FirstName);
    w.txtSurname->setText(c.Surname);
    w.txtCompany->setText(c.Company);
    w.txtEmail->setText(c.Email);
    w.txtPhone->setText(c.PhoneNo);
    w.txtNotes->setPlainText(c.Notes);
    w.txtVATNo->setText(c.VatNo);
    w.txtAdd1->setText(c.Add1);
    w.txtAdd2->setText(c.Add2);
    // The public field falls back to 0 for an unreadable sheet, but the list gets the optional
    // itself. It then shows no selection, and saveClient refuses to save until one is chosen.
    BBRateSheetID = c.BBRateSheetID.value_or(0);
    fillRateSheets(c.BBRateSheetID);
    fillExtras();
    fillAccounts();
    fillClientTrans();
    // Told once, after the extras, accounts and ledger fillings have noted their unread rows.
    m_unread.tell();
    return true;
}

// "RACK" (0) and the rate sheets by code, the given one selected (RACK when
// it is not there).
void ViewClient::fillRateSheets(std::optional<qint32> rateSheetID)
{
    QComboBox* list = m_window->cboRateSheet;
    list->clear();
    // RACK carries key 0; the sheets follow in code order, each with its key as item data.
    list->addItem(QStringLiteral("RACK"), 0);
    Recordset rs = m_db->query(QStringLiteral("select bbratesheetid, ratecode from ratesheet "
                                              "order by ratecode, bbratesheetid"));
    for (; !rs.eof(); rs.moveNext())
        list->addItem(fieldText(rs, QStringLiteral("RateCode")), qint32(rs.getInt(QStringLiteral("BBRateSheetID"))));
    // No selection (-1) tells saveClient that the client's own sheet could not be read.
    if (!rateSheetID) {
        list->setCurrentIndex(-1);
        return;
    }
    const int at = list->findData(*rateSheetID);
    // A stored key no longer among the sheets selects RACK. For example, if sheet 7 has been
    // deleted, the list shows RACK and a save then writes 0.
    list->setCurrentIndex(at < 0 ? 0 : at);
}

void ViewClient::fillExtras()
{
    QTableWidget* grid = m_window->gdExtra;
    const SuspendRedraw redraw(grid);
    grid->setRowCount(0);
    m_loadedExtraKeys.clear();
    m_fieldsAsRead.clear();
    for (const ExtraFieldRow& row : loadClientExtras(*m_db, m_key)) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, dlgClient::ExtraKey, extraItem(QString::number(row.key)));
        QTableWidgetItem* type = extraItem(dlgClient::extraTypeName(row.type));
        // The type code is kept in UserRole while the cell shows its name; saveClient reads the
        // code back from there.
        type->setData(Qt::UserRole, row.type);
        grid->setItem(r, dlgClient::ExtraType, type);
        grid->setItem(r, dlgClient::ExtraValue, extraItem(row.value));
        m_loadedExtraKeys.append(row.key);
        // Only the fields listed here are written back or deleted; another
        // field added meanwhile is left as it is.
        m_fieldsAsRead << RowAsRead(QStringLiteral("clientextra"), QStringLiteral("bbclientextraid"), row.key)
                              .shown(QStringLiteral("bbclientid"), m_key)
                              .shown(QStringLiteral("fieldtype"), row.type)
                              .shown(QStringLiteral("fieldvalue"), row.value);
    }
}

// The new row has an empty key cell, which saveClient reads as key 0, and an empty type code; it
// reaches the database only through saveClient.
void ViewClient::addField()
{
    QTableWidget* grid = m_window->gdExtra;
    const int r = grid->rowCount();
    grid->insertRow(r);
    grid->setItem(r, dlgClient::ExtraKey, extraItem(QString()));
    QTableWidgetItem* type = extraItem(QString());
    type->setData(Qt::UserRole, QString());
    grid->setItem(r, dlgClient::ExtraType, type);
    grid->setItem(r, dlgClient::ExtraValue, extraItem(QString()));
    grid->setCurrentCell(r, dlgClient::ExtraType);
    grid->setFocus();
}

// Removes the row from the grid only: its key then drops out of the rows saveClient passes
// alongside m_loadedExtraKeys, and Cancel leaves the stored field as it was.
void ViewClient::deleteField()
{
    QTableWidget* grid = m_window->gdExtra;
    const int r = grid->currentRow();
    if (r < 0 || r >= grid->rowCount()) {
        Ui::msgBox(getString(2293, QStringLiteral("Select a field to delete")), MsgButtons::OK, MsgIcon::Critical,
                   getString(2129, QStringLiteral("Field not selected.")));
        return;
    }
    const QTableWidgetItem* type = grid->item(r, dlgClient::ExtraType);
    const QTableWidgetItem* value = grid->item(r, dlgClient::ExtraValue);
    const QString question = getString(2130, QStringLiteral("Delete ")) + (type ? type->text() : QString())
        + QStringLiteral(" - ") + (value ? value->text() : QString()) + QLatin1Char('?');
    if (Ui::msgBox(question, MsgButtons::YesNoDefaultNo, MsgIcon::Question,
                   getString(2131, QStringLiteral("Delete field information")))
        == MsgAnswer::Yes)
        grid->removeRow(r);
}

void ViewClient::lookupCompany()
{
    CompanyLk lookup;
    lookup.initialise(*m_db, *this);
}

void ViewClient::updateClientView(const CompanyLk& lookup)
{
    dlgClient& w = *m_window;
    w.txtCompany->setText(lookup.Company());
    w.txtPhone->setText(lookup.PhoneNo());
    w.txtAdd1->setText(lookup.Add1());
    w.txtAdd2->setText(lookup.Add2());
    w.txtVATNo->setText(lookup.VatNo());
    // With no sheet selected, currentData is invalid and reads as 0, so any company sheet other
    // than 0 fills the empty choice.
    const qint32 selected = w.cboRateSheet->currentData().toInt();
    // A company whose rate sheet cannot be read leaves the client's as it is.
    if (lookup.BBRateSheetID() && *lookup.BBRateSheetID() != selected) {
        // For example, with 0 selected and company sheet 5, the list is refilled with 5 selected
        // (RACK if 5 no longer exists) and the user is told.
        fillRateSheets(lookup.BBRateSheetID());
        Ui::msgBox(QStringLiteral("Note: The ratesheet associated with this company will now be used for this client."),
                   MsgButtons::OK, MsgIcon::Information, QStringLiteral("Ratesheet on company used on client"));
    }
}

void ViewClient::copyEmail()
{
    Clipboard::setText(m_window->txtEmail->text());
    m_window->txtEmail->setFocus();
}

void ViewClient::tabChanged(int index)
{
    dlgClient& w = *m_window;
    // One widget per tab, in tab order; an index outside 0 to 4 moves focus nowhere.
    QWidget* const first[] = {w.txtVATNo, w.cmdFieldAdd, w.cboRateSheet, w.gdAccounts, w.cmdAddClientTran};
    if (index >= 0 && index < 5)
        first[index]->setFocus();
}

void ViewClient::ok()
{
    dlgClient& w = *m_window;
    // Only an edit of an existing client can turn into a new client.
    if (m_key != 0) {
        const QString surname = w.txtSurname->text();
        const QString company = w.txtCompany->text();
        // A change counts only between two non-empty values: a surname cleared to empty, or an
        // empty company filled in, asks nothing.
        const bool companyChanged = !m_loadedCompany.isEmpty() && !company.isEmpty() && m_loadedCompany != company;
        const bool surnameChanged = !m_loadedSurname.isEmpty() && !surname.isEmpty() && m_loadedSurname != surname;
        // Yes saves the window's details as a new client and leaves the loaded one untouched; No
        // saves them onto the loaded client.
        if ((companyChanged || surnameChanged)
            && Ui::msgBox(getString(2134, QStringLiteral("You changed name/company details. Did you mean to add a "
                                                         "new client?")),
                          MsgButtons::YesNo, MsgIcon::Question, getString(2135, QStringLiteral("Add new client?")))
                == MsgAnswer::Yes)
            m_key = 0;
    }
    // Confirmation is asked only of a window opened to add a client, not of an edit the user has
    // just turned into a new one.
    if (m_openedKey == 0
        && Ui::msgBox(getString(2132, QStringLiteral("Are you happy with these details?")), MsgButtons::YesNo,
                      MsgIcon::Question, getString(2133, QStringLiteral("Save these details?")))
            != MsgAnswer::Yes)
        return;
    // Set before saving so the caller sees it after a successful save; each failure path below
    // resets it.
    ChangesMade = true;
    bool saved = false;
    try {
        // A false result or an exception both leave the window open with what was typed. m_key
        // goes back to m_openedKey, so a retried save asks again whether to add a new client.
        saved = storeOrRefuse(*m_main, [this] { saveClient(); });
    } catch (const std::exception& e) {
        ChangesMade = false;
        m_key = m_openedKey;
        Ui::msgBox(getString(65823, QStringLiteral("The client could not be saved: ")) + errorText(e), MsgButtons::OK,
                   MsgIcon::Critical, getString(2133, QStringLiteral("Save these details?")));
        return;
    }
    if (!saved) {
        // Nothing was written (one transaction): the user keeps what was typed.
        ChangesMade = false;
        m_key = m_openedKey;
        return;
    }
    w.close();
}

void ViewClient::saveClient()
{
    dlgClient& w = *m_window;
    // Decided from m_key, which ok() may have set to 0 for an edited client. The rate sheet checks
    // below run before the transaction opens, so a refusal there touches nothing.
    const bool asNew = m_key == 0;
    // No sheet chosen: the client's own could not be read, and none is made up.
    if (w.cboRateSheet->currentIndex() < 0)
        throw DbError::unreadable(QStringLiteral("The rate sheet of client %1 cannot be read").arg(m_key));
    // For example, key 40000 is refused rather than wrapping into a negative 16-bit value.
    const qint32 rateSheet = w.cboRateSheet->currentData().toInt();
    // The client row keeps rate sheets in 16 bits; a larger key must not wrap into another sheet.
    if (rateSheet < std::numeric_limits<qint16>::min() || rateSheet > std::numeric_limits<qint16>::max())
        throw std::range_error("the rate sheet key does not fit the client record");

    // The extra rows are copied out of the grid before the transaction; a missing cell leaves that
    // part of the row at its default.
    QList<ExtraFieldRow> rows;
    for (int r = 0; r < w.gdExtra->rowCount(); ++r) {
        ExtraFieldRow row;
        if (const QTableWidgetItem* key = w.gdExtra->item(r, dlgClient::ExtraKey))
            row.key = key->text().toInt();
        if (const QTableWidgetItem* type = w.gdExtra->item(r, dlgClient::ExtraType))
            row.type = type->data(Qt::UserRole).toString();
        if (const QTableWidgetItem* value = w.gdExtra->item(r, dlgClient::ExtraValue))
            row.value = value->text();
        rows.append(row);
    }

    // The requirements and writes share this transaction, committed only at the end; a throw
    // anywhere before that leaves nothing written, which ok() relies on.
    ImmediateTransaction tx(*m_db);
    client c;
    // A new client gets its creation time, origin "P" (shown as PC by loadClient) and active
    // status.
    if (asNew) {
        c.DateCreated = Clock::now();
        c.CreatedOn = QStringLiteral("P");
        c.Active = QStringLiteral("Y");
    } else {
        // The client, still active, and the fields it listed as the window
        // showed them; the rest of the row (the online key) stays as stored.
        m_clientAsRead.require(*m_db);
        for (const RowAsRead& field : m_fieldsAsRead)
            field.require(*m_db);
        // Fetched after the checks, so the columns the window does not edit keep their stored
        // values.
        requireRow(c.fetch(*m_db, m_key), QStringLiteral("client"), m_key);
    }
    c.ClientType = clientTypeCode(w.cboClientType->currentIndex());
    c.Title = w.txtTitle->text();
    c.FirstName = w.txtFirstName->text();
    c.Surname = w.txtSurname->text();
    c.Company = w.txtCompany->text();
    c.Email = w.txtEmail->text();
    c.PhoneNo = w.txtPhone->text();
    c.Notes = w.txtNotes->toPlainText();
    c.VatNo = w.txtVATNo->text();
    c.Add1 = w.txtAdd1->text();
    c.Add2 = w.txtAdd2->text();
    c.BBRateSheetID = qint16(rateSheet);
    // c.BBClientID read after update is the key that the extras and NewClientID use, for a new
    // client as for an edited one.
    c.update(*m_db);
    saveClientExtras(*m_db, c.BBClientID, m_loadedExtraKeys, rows, asNew);
    tx.commit();

    // Results are published only after commit, so a failed save changes none of them; the guest
    // cache and calendar then take the new short name.
    BBRateSheetID = rateSheet;
    NewClientID = c.BBClientID;
    FullName = formatClientName(c.Title, c.FirstName, c.Surname, c.Company);
    ShortName = shortClientName(c.FirstName, c.Surname, c.Company);
    Notes = c.Notes;
    m_main->cacheGuest(NewClientID, ShortName);
    m_main->drawCalendar();
}
