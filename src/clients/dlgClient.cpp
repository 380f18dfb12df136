/*
 * Builds the client editor window: a group of personal fields above a five-tab area, and a row of
 * Statement, OK and Cancel buttons. Every control is kept in a member so that the ViewClient
 * friend can fill and read it. The constructor creates the widgets through buildDetails and
 * buildTabs, lays them out, and then calls localise. localise writes each caption from a numeric
 * string id with an English default, and the language subscription runs changeLanguage and then
 * localise again. In the extra-information grid, each type cell keeps its code in user data and
 * shows that code's text; FieldTypeDelegate edits the cell and localise refreshes the text from
 * the code.
 */
#include "clients/dlgClient.h"

#include "app/MlStringModule.h"
#include "app/TypedCell.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a label on parent with the given name and English text; the text stays as written unless
// localise sets that label later.
QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = named(new QLabel(parent), name);
    l->setText(QLatin1String(text));
    return l;
}

// The field-type cell of gdExtra: a drop-down that shows the type's text and
// keeps its code in the item's user data.
class FieldTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The list starts with one blank entry, with empty text and empty code, followed by one entry
    // per code in extraTypeCodes order, each showing its current-language text.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(getString(2122, QStringLiteral("FieldType")));
        combo->addItem(QString(), QString());
        for (const QString& code : dlgClient::extraTypeCodes())
            combo->addItem(dlgClient::extraTypeName(code), code);
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // findData matches the cell's stored code, not its shown text, so a cell written in
        // another language still selects the right entry; a code that is not listed gives -1, and
        // the blank entry at 0 is selected.
        const int at = combo->findData(index.data(Qt::UserRole).toString());
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // The code goes to UserRole, which localise and setEditorData read, and the text goes to
        // DisplayRole; choosing the blank entry leaves both empty.
        model->setData(index, combo->currentData().toString(), Qt::UserRole);
        model->setData(index, combo->currentText(), Qt::DisplayRole);
    }

    // A drop-down cell opens on a click.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The delegate's parent is the grid it was made with (gdExtra); with any other parent the
        // cast gives null and the event takes the base path.
        auto* grid = qobject_cast<QAbstractItemView*>(parent());
        // A left-button release inside the cell opens the drop-down editor at once and consumes
        // the event; presses, other buttons and releases outside the cell all go to the base
        // handling.
        if (grid && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            grid->edit(index);
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
};

} // namespace

// This order is the drop-down's order after its blank entry.
QStringList dlgClient::extraTypeCodes()
{
    return {QStringLiteral("P"), QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("I"),
            QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("T"), QStringLiteral("S")};
}

// Finds the code in a fixed table of code, string id and English default, and returns getString
// for that id. For example, "N" gives string 1982 with the default "Nationality". A code not in
// the table, such as the blank entry's, is returned unchanged.
QString dlgClient::extraTypeName(const QString& code)
{
    struct Type {
        const char* code;
        int id;
        const char* text;
    };
    // Should hold the same codes as extraTypeCodes; a listed code missing here would be shown as
    // its bare letter.
    static const Type types[] = {{"P", 2123, "Phone No"}, {"F", 2124, "Fax No"},     {"C", 2125, "Cell No"},
                                 {"I", 2126, "ID/Passport"}, {"N", 1982, "Nationality"}, {"O", 2127, "Other"},
                                 {"T", 1796, "Type"},      {"S", 2128, "Segment"}};
    for (const Type& t : types)
        if (code == QLatin1String(t.code))
            return getString(t.id, QLatin1String(t.text));
    return code;
}

// Whenever the subscription calls back, the window switches language with changeLanguage and then
// rewrites its captions through localise.
dlgClient::dlgClient(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          localise();
      })
{
    setObjectName(QStringLiteral("dlgClient"));
    setWindowTitle(QStringLiteral("Client information"));
    // buildDetails returns the top group, and buildTabs sets tbClient; the layout below needs
    // both, so both must run first.
    QWidget* details = buildDetails();
    buildTabs();
    cmdStatement = named(new QPushButton(this), "cmdStatement");
    cmdStatement->setText(QStringLiteral("Statement"));
    cmdOK = named(new QPushButton(this), "cmdOK");
    cmdOK->setText(QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    cmdCancel->setText(QStringLiteral("&Cancel"));
    // Cancel, and closing the window, throw a field being typed away unread.
    TypedCell::leavesTypingBehind(cmdCancel);
    TypedCell::leavesTypingBehind(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdStatement);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    // Stretch 1 gives the tabs all spare height, while the details group and buttons keep their
    // natural size.
    layout->addWidget(tbClient, 1);
    layout->addLayout(buttons);
    resize(640, 620);
    // Runs last because it writes to the buttons, the tabs and gdExtra made above; called earlier,
    // it would reach null members.
    localise();
}

// Column 0 holds the labels, column 1 holds the type and title, columns 3 and 4 hold the created
// captions and values, and column 5 holds the company lookup and email buttons; from row 2 down,
// each text field spans columns 1 to 4.
QWidget* dlgClient::buildDetails()
{
    frmClientDetails = named(new QGroupBox(this), "frmClientDetails");
    frmPersonalInfo = named(new QGroupBox(frmClientDetails), "frmPersonalInfo");
    QWidget* p = frmPersonalInfo;
    lblClientType = label(p, "lblClientType", "Client Type:");
    cboClientType = named(new QComboBox(p), "cboClientType");
    lblTitle = label(p, "lblTitle", "Title:");
    txtTitle = named(new QLineEdit(p), "txtTitle");
    lblFirstName = label(p, "lblFirstName", "First name:");
    txtFirstName = named(new QLineEdit(p), "txtFirstName");
    lblSurname = label(p, "lblSurname", "Surname:");
    txtSurname = named(new QLineEdit(p), "txtSurname");
    lblCompany = label(p, "lblCompany", "Company:");
    txtCompany = named(new QLineEdit(p), "txtCompany");
    cmdCompanyLk = named(new QToolButton(p), "cmdCompanyLk");
    cmdCompanyLk->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCompanyLk->setToolTip(QStringLiteral("Search for company"));
    lblPhone = label(p, "lblPhone", "Phone:");
    txtPhone = named(new QLineEdit(p), "txtPhone");
    lblEmail = label(p, "lblEmail", "Email:");
    txtEmail = named(new QLineEdit(p), "txtEmail");
    cmdEmail = named(new QToolButton(p), "cmdEmail");
    cmdEmail->setIcon(style()->standardIcon(QStyle::SP_FileLinkIcon));
    outCreated = label(p, "outCreated", "Created:");
    lblDateCreated = named(new QLabel(p), "lblDateCreated");
    outCreatedOn = label(p, "outCreatedOn", "On:");
    lblCreatedOn = named(new QLabel(p), "lblCreatedOn");
    // Buddies let a label's mnemonic, when its text carries one, move focus to its field.
    const QList<QPair<QLabel*, QLineEdit*>> buddies{{lblTitle, txtTitle},     {lblFirstName, txtFirstName},
                                                    {lblSurname, txtSurname}, {lblCompany, txtCompany},
                                                    {lblPhone, txtPhone},     {lblEmail, txtEmail}};
    for (const auto& [l, e] : buddies)
        l->setBuddy(e);
    lblClientType->setBuddy(cboClientType);

    auto* g = new QGridLayout(frmPersonalInfo);
    g->addWidget(lblClientType, 0, 0);
    g->addWidget(cboClientType, 0, 1);
    g->addWidget(outCreated, 0, 3);
    g->addWidget(lblDateCreated, 0, 4);
    g->addWidget(lblTitle, 1, 0);
    g->addWidget(txtTitle, 1, 1);
    g->addWidget(outCreatedOn, 1, 3);
    g->addWidget(lblCreatedOn, 1, 4);
    g->addWidget(lblFirstName, 2, 0);
    g->addWidget(txtFirstName, 2, 1, 1, 4);
    g->addWidget(lblSurname, 3, 0);
    g->addWidget(txtSurname, 3, 1, 1, 4);
    g->addWidget(lblCompany, 4, 0);
    g->addWidget(txtCompany, 4, 1, 1, 4);
    g->addWidget(cmdCompanyLk, 4, 5);
    g->addWidget(lblPhone, 5, 0);
    g->addWidget(txtPhone, 5, 1, 1, 4);
    g->addWidget(lblEmail, 6, 0);
    g->addWidget(txtEmail, 6, 1, 1, 4);
    g->addWidget(cmdEmail, 6, 5);
    // Columns 1 and 4 share the spare width, and column 2 stays a 12-pixel gap between the short
    // type and title fields and the created captions.
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(2, 12);
    g->setColumnStretch(4, 1);
    auto* outer = new QVBoxLayout(frmClientDetails);
    outer->addWidget(frmPersonalInfo);
    return frmClientDetails;
}

// Adds five pages as tabs in a fixed order; localise renames tabs 0, 1 and 2 by index, so changing
// this order puts captions on the wrong tabs.
void dlgClient::buildTabs()
{
    tbClient = named(new QTabWidget(this), "tbClient");

    frmVAT = named(new QFrame(tbClient), "frmVAT");
    lblVATNo = label(frmVAT, "lblVATNo", "VAT No:");
    txtVATNo = named(new QLineEdit(frmVAT), "txtVATNo");
    lblAddress = label(frmVAT, "lblAddress", "Address:");
    txtAdd1 = named(new QLineEdit(frmVAT), "txtAdd1");
    txtAdd2 = named(new QLineEdit(frmVAT), "txtAdd2");
    lblVATNo->setBuddy(txtVATNo);
    lblAddress->setBuddy(txtAdd1);
    auto* vat = new QGridLayout(frmVAT);
    vat->addWidget(lblVATNo, 0, 0);
    vat->addWidget(txtVATNo, 0, 1);
    vat->addWidget(lblAddress, 1, 0);
    vat->addWidget(txtAdd1, 1, 1);
    vat->addWidget(txtAdd2, 2, 1);
    // The empty row 3 takes the spare height so that the fields stay at the top.
    vat->setRowStretch(3, 1);

    frmExtra = named(new QFrame(tbClient), "frmExtra");
    gdExtra = named(new QTableWidget(frmExtra), "gdExtra");
    // Columns are addressed by ExtraKey, ExtraType and ExtraValue; the key column is hidden but
    // keeps its items.
    gdExtra->setColumnCount(3);
    gdExtra->setColumnHidden(ExtraKey, true);
    gdExtra->setColumnWidth(ExtraType, 100);
    gdExtra->setColumnWidth(ExtraValue, 230);
    gdExtra->horizontalHeader()->setStretchLastSection(true);
    gdExtra->verticalHeader()->setVisible(false);
    gdExtra->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the type column uses the drop-down, and the value column edits as plain text through
    // the grid's default delegate.
    gdExtra->setItemDelegateForColumn(ExtraType, new FieldTypeDelegate(gdExtra));
    // Not a click on the current cell: the grid would wait a double click's
    // time before opening it, and the keys typed meanwhile would be lost.
    gdExtra->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    cmdFieldAdd = named(new QPushButton(frmExtra), "cmdFieldAdd");
    cmdFieldAdd->setText(QStringLiteral("Add"));
    cmdFieldDelete = named(new QPushButton(frmExtra), "cmdFieldDelete");
    cmdFieldDelete->setText(QStringLiteral("&Delete"));
    auto* extraButtons = new QVBoxLayout;
    extraButtons->addWidget(cmdFieldAdd);
    extraButtons->addWidget(cmdFieldDelete);
    extraButtons->addStretch();
    auto* extra = new QHBoxLayout(frmExtra);
    extra->addWidget(gdExtra, 1);
    extra->addLayout(extraButtons);

    frmAdditional = named(new QFrame(tbClient), "frmAdditional");
    lblRateSheet = label(frmAdditional, "lblRateSheet", "Rate Sheet in use:");
    cboRateSheet = named(new QComboBox(frmAdditional), "cboRateSheet");
    lblNotes = label(frmAdditional, "lblNotes", "Notes:");
    txtNotes = named(new QPlainTextEdit(frmAdditional), "txtNotes");
    lblRateSheet->setBuddy(cboRateSheet);
    lblNotes->setBuddy(txtNotes);
    auto* additional = new QGridLayout(frmAdditional);
    additional->addWidget(lblRateSheet, 0, 0);
    additional->addWidget(cboRateSheet, 0, 1);
    additional->addWidget(lblNotes, 1, 0, Qt::AlignTop);
    additional->addWidget(txtNotes, 1, 1);
    additional->setColumnStretch(1, 1);

    frmAccounts = named(new QFrame(tbClient), "frmAccounts");
    gdAccounts = named(new QTableWidget(frmAccounts), "gdAccounts");
    auto* accounts = new QVBoxLayout(frmAccounts);
    accounts->addWidget(gdAccounts);

    frmClientTran = named(new QFrame(tbClient), "frmClientTran");
    gdClientTran = named(new QTableWidget(frmClientTran), "gdClientTran");
    cmdAddClientTran = named(new QPushButton(frmClientTran), "cmdAddClientTran");
    cmdAddClientTran->setText(QStringLiteral("Add"));
    lblBalanceOnAC = label(frmClientTran, "lblBalanceOnAC", "Balance on A/C:");
    lblAccountBalance = named(new QLabel(frmClientTran), "lblAccountBalance");
    lblAccountBalance->setText(QStringLiteral("0.00"));
    auto* tranFoot = new QHBoxLayout;
    tranFoot->addWidget(cmdAddClientTran);
    tranFoot->addStretch();
    tranFoot->addWidget(lblBalanceOnAC);
    tranFoot->addWidget(lblAccountBalance);
    auto* trans = new QVBoxLayout(frmClientTran);
    trans->addWidget(gdClientTran, 1);
    trans->addLayout(tranFoot);

    tbClient->addTab(frmVAT, QStringLiteral("VAT / Address"));
    tbClient->addTab(frmExtra, QStringLiteral("Extra information"));
    tbClient->addTab(frmAdditional, QStringLiteral("Additional"));
    tbClient->addTab(frmAccounts, QStringLiteral("Accounts"));
    tbClient->addTab(frmClientTran, QStringLiteral("Transactions"));
}

void dlgClient::localise()
{
    if (titleText)
        setWindowTitle(titleText());
    else
        applyString(1507, QStringLiteral("Client information"), [this](const QString& t) { setWindowTitle(t); });
    // Makes a setter that calls setText on the given widget; group titles, the tooltip and tab
    // texts need their own lambdas because they use other setters.
    const auto text = [](auto* w) { return [w](const QString& t) { w->setText(t); }; };
    applyString(1369, QStringLiteral("&Cancel"), text(cmdCancel));
    applyString(1398, QStringLiteral("Click here to copy Email. Then, click Paste in your new email."),
                [this](const QString& t) { cmdEmail->setToolTip(t); });
    applyString(1516, QStringLiteral("Add"), text(cmdFieldAdd));
    applyString(1515, QStringLiteral("&Delete"), text(cmdFieldDelete));
    applyString(1368, QStringLiteral("&OK"), text(cmdOK));
    applyString(1508, QStringLiteral("Client Details"), [this](const QString& t) { frmClientDetails->setTitle(t); });
    applyString(1509, QStringLiteral("Personal information"),
                [this](const QString& t) { frmPersonalInfo->setTitle(t); });
    applyString(1514, QStringLiteral("Address:"), text(lblAddress));
    applyString(1523, QStringLiteral("Client Type:"), text(lblClientType));
    applyString(1470, QStringLiteral("Company:"), text(lblCompany));
    applyString(1521, QStringLiteral("On:"), text(outCreatedOn));
    applyString(1522, QStringLiteral("Created:"), text(outCreated));
    applyString(1473, QStringLiteral("Email:"), text(lblEmail));
    applyString(1510, QStringLiteral("First name:"), text(lblFirstName));
    applyString(1517, QStringLiteral("Notes:"), text(lblNotes));
    applyString(1512, QStringLiteral("Phone:"), text(lblPhone));
    applyString(1453, QStringLiteral("Rate Sheet in use:"), text(lblRateSheet));
    applyString(1471, QStringLiteral("Surname:"), text(lblSurname));
    applyString(1511, QStringLiteral("Title:"), text(lblTitle));
    applyString(1513, QStringLiteral("VAT No:"), text(lblVATNo));
    applyString(1518, QStringLiteral("VAT / Address"), [this](const QString& t) { tbClient->setTabText(0, t); });
    applyString(1519, QStringLiteral("Extra information"), [this](const QString& t) { tbClient->setTabText(1, t); });
    applyString(1520, QStringLiteral("Additional"), [this](const QString& t) { tbClient->setTabText(2, t); });
    // The hidden key column keeps a fixed ID header; only the type and value headers take
    // translated text.
    gdExtra->setHorizontalHeaderLabels({QStringLiteral("ID"), getString(2120, QStringLiteral("Field Type")),
                                        getString(2121, QStringLiteral("Value"))});
    // Types already in the grid follow the language too.
    for (int r = 0; r < gdExtra->rowCount(); ++r)
        if (QTableWidgetItem* item = gdExtra->item(r, ExtraType))
            item->setText(extraTypeName(item->data(Qt::UserRole).toString()));
}

// Both activations and deactivations are passed to m_activationFocus.due, with true or false.
// activated is emitted only when due returns true, and the event always continues to
// QDialog::event.
bool dlgClient::event(QEvent* e)
{
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
        && m_activationFocus.due(e->type() == QEvent::WindowActivate))
        emit activated();
    return QDialog::event(e);
}
