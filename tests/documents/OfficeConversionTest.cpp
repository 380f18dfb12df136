// Opens produced documents in a real office suite (LibreOffice, headless) when
// one is installed, so that a file it refuses or reads differently shows up.
#include "DocumentFixture.h"

#include "documents/InvoicePrint.h"
#include "documents/PrintBooking.h"
#include "accounts/AccountIssue.h"
#include "records/Account.h"
#include "records/Invoice.h"
#include "support/NamedChild.h"
#include "support/Screenshots.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

// Every test here uses the booking made in SetUp and converts the program's output with the
// installed office suite. The assertions therefore see the text as that suite reads it, not as the
// program's own readers do.
class OfficeConversion : public DocumentTest
{
protected:
    void SetUp() override
    {
        // The skip comes before the base fixture's SetUp, so nothing is prepared and no test body
        // runs when no soffice is on the path.
        office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            GTEST_SKIP() << "LibreOffice is not installed";
        DocumentTest::SetUp();
        addRoom(1, QStringLiteral("Garden Room"), 1);
        addRoom(2, QStringLiteral("Sea View"), 2);
        booker = addClient(QStringLiteral("Mr"), QStringLiteral("John"), QStringLiteral("Smith"),
                           QStringLiteral("=Acme+1"), QStringLiteral("0821234567"), QStringLiteral("john@example.com"));
        accountID = addAccount(booker, 123, 45, QStringLiteral("PO 778"));
        // Three nights from 5 March. Room 1 at 400+450+500 = 1350 and room 2 at 3×300 = 900 make
        // 2250 for accommodation. The extras 2×30 + 0.5×10 add 65, so the invoice should show a
        // total of 2315, and 1315 due after the 1000 payment.
        const QDate from(2024, 3, 5);
        bk = addBooking(booker, from, from.addDays(3), accountID);
        g1 = addGuest(bk, 1, booker, 2, 0, from, {400, 450, 500}, QStringLiteral("Honeymoon"));
        addGuest(bk, 2, booker, 1, 1, from, {300, 300, 300});
        addStock(1, QStringLiteral("Dinner"));
        addExtra(g1, from, 2, 30, 1, accountID);
        addExtra(g1, from.addDays(1), 0.5, 10, 1, accountID);
        addPayment(accountID, QDate(2024, 3, 1), 1000, QStringLiteral("EFT 1123"));
    }

    // The text of the converted file; empty when the conversion failed.
    QString convert(const QString& file, const QString& filter, const QString& extension)
    {
        QProcess p;
        // The suite runs with its own user profile in a temporary folder rather than the user's,
        // and it writes into the fixture's output folder.
        p.start(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                         QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), out.path(), file});
        // The wait lasts at most 180000 ms, which is three minutes. A run that takes longer
        // returns empty, the same as a failed one.
        if (!p.waitForFinished(180000))
            return QString();
        // The suite names its output after the input with the extension swapped, so
        // Confirmation_7.docx becomes Confirmation_7.txt. If that file is absent, the open fails
        // and the empty string is returned.
        QFile result(QDir(out.path()).filePath(QFileInfo(file).completeBaseName() + extension));
        return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QString();
    }

    // The booking's confirmation letter, chosen in the print window, as plain
    // text; empty when no single letter was made or it did not convert.
    QString confirmationText()
    {
        // The answer is queued before PrintBooking starts because initialise shows the choice
        // window modally. The script ticks the confirmation option, presses Print and returns the
        // dialog's result.
        ui.expectModal(QStringLiteral("dlgPrintChoose"), [](QDialog& d) {
            namedChild<QRadioButton>(d, "opConfirmation")->setChecked(true);
            namedChild<QPushButton>(d, "cmdPrint")->click();
            return d.result();
        });
        PrintBooking printer;
        printer.initialise(main, bk, g1);
        // Any other count, such as none after a refused print, returns empty so that the caller's
        // isEmpty assertion fails.
        if (printer.letters().size() != 1)
            return QString();
        keepForLooking(printer.letters()[0]);
        return convert(printer.letters()[0], QStringLiteral("txt:Text"), QStringLiteral(".txt"));
    }

    // Beside the pictures, for a person to open.
    static void keepForLooking(const QString& file)
    {
        // Files are kept only when a screenshot folder is set.
        if (const QString dir = Screenshots::folder(); !dir.isEmpty()) {
            const QString kept = QDir(dir).filePath(QFileInfo(file).fileName());
            // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is
            // removed first.
            QFile::remove(kept);
            EXPECT_TRUE(QFile::copy(file, kept)) << kept.toStdString();
        }
    }

    // The suite's executable as found on the path. When it is empty, every test is skipped.
    QString office;
    // Holds the suite's user profile for this test only, so the suite does not start from the
    // user's own settings.
    QTemporaryDir profile;
    // Converted files land in this folder, which is fresh for each test.
    QTemporaryDir out;
    // The ids of the client, account, booking and first guest that SetUp creates.
    qint32 booker = 0;
    qint32 accountID = 0;
    qint32 bk = 0;
    qint32 g1 = 0;
};

TEST_F(OfficeConversion, InvoiceOpensWithItsTextsAndTotals)
{
    Account account;
    ASSERT_TRUE(account.fetch(db(), accountID));
    InvoicePrint print;
    print.initialise(main, account, QStringLiteral("P"));
    print.makeInvoice();
    ASSERT_TRUE(QFileInfo::exists(print.documentPath()));
    keepForLooking(print.documentPath());

    // The plain csv filter writes each sheet row as one comma-separated line. That is why values
    // are matched together with their label and the commas around them.
    const QString csv = convert(print.documentPath(), QStringLiteral("csv"), QStringLiteral(".csv"));
    ASSERT_FALSE(csv.isEmpty());
    EXPECT_TRUE(csv.contains(QStringLiteral("Accommodation")));
    EXPECT_TRUE(csv.contains(QStringLiteral("Mr John Smith / 05 Mar 24 - 08 Mar 24")));
    EXPECT_TRUE(csv.contains(QStringLiteral("=Acme+1")));    // text, not a formula
    EXPECT_TRUE(csv.contains(QStringLiteral("0821234567"))); // leading zero kept
    // This is room 1's three nights, 400+450+500. The commas around it stop a longer number from
    // matching.
    EXPECT_TRUE(csv.contains(QStringLiteral(",1350,")));
    // 1350 + 900 accommodation, 65 extras; less 1000 paid: the template's sums, computed by the reader.
    EXPECT_TRUE(csv.contains(QStringLiteral("Total,2315,"))) << qPrintable(csv);
    EXPECT_TRUE(csv.contains(QStringLiteral("Balance due,1315,"))) << qPrintable(csv);
}

TEST_F(OfficeConversion, ConfirmationLetterOpensWithItsBookmarksFilled)
{
    const QString text = confirmationText();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Dear Mr John Smith,")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tue 05 March 2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total - $2250.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 x Dinner @ $30.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("2315.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("1315.00")));
}

// The establishment's own letterhead and VAT, in both languages' templates: a
// VAT-registered invoice shows the VAT number and the VAT it was stored with,
// and labels of values the client lacks are left out.
TEST_F(OfficeConversion, DocumentsHeadWithTheEstablishmentInBothLanguages)
{
    // The address is stored with a CRLF between its two lines. refreshBBSetup then makes the main
    // window read the new row, since both the invoice and the letter take their letterhead from
    // main.
    insert(QStringLiteral("bbsetup"),
           {"BBID", "BBName", "Address", "PhoneNo", "Email", "VatNo", "BankingDetails"},
           {10001, "Harbour Lodge", "12 Harbour Road\r\nKalk Bay", "+27 21 555 0142", "stay@lodge.example",
            "4710123456", "Demo Bank 0123456789"});
    main.refreshBBSetup();
    // A single VAT code at 15 per cent is given to every stock item, so the extras carry VAT.
    // loadVATCodes makes main pick the code up.
    insert(QStringLiteral("vatcode"), {"VatCode", "VatRate"}, {1, 15.0});
    db().execute(QStringLiteral("update stock set vatcode = 1"));
    main.loadVATCodes();
    Account account;
    ASSERT_TRUE(account.fetch(db(), accountID));
    // Invoice 124 is written with the VAT settings main now holds. The VAT stored with it,
    // formatted to two decimals, is what the "VAT included" line must show.
    writeAccountInvoice(db(), account, 124, QDateTime(QDate(2024, 3, 8), QTime(11, 0)), QStringLiteral("Reception"),
                        main.isVat(), main.getVATCodes(), main.getDefaultVATCode());
    Invoice stored;
    ASSERT_TRUE(stored.fetch(db(), 124));
    ASSERT_GT(stored.VAT, 0);
    const QString vat = QString::number(stored.VAT, 'f', 2);

    // Each entry holds a language id passed to changeLanguage, together with the labels its
    // templates are expected to print.
    struct Language {
        int id;
        const char* vatLabel;
        const char* vatIncluded;
        const char* dear;
    };
    for (const Language& language : {Language{1033, "VAT No", "VAT included:", "Dear Mr John Smith,"},
                                     Language{3082, "NIF", "IVA incluido:", "Estimado/a Mr John Smith,"}}) {
        // 1033 goes with the English labels and 3082 with the Spanish ones.
        changeLanguage(language.id, QString());
        // Each language's templates, fresh from the program.
        for (const QString& name : QDir(folder.file(QString())).entryList({QStringLiteral("*.xlsx"),
                                                                          QStringLiteral("*.docx")}))
            QFile::remove(folder.file(name));

        InvoicePrint print;
        print.initialise(main, account, QStringLiteral("I"));
        print.makeInvoice();
        ASSERT_TRUE(QFileInfo::exists(print.documentPath())) << language.id;
        keepForLooking(print.documentPath());
        // Comma-separated, quoted, UTF-8.
        const QString csv = convert(print.documentPath(), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                    QStringLiteral(".csv"));
        ASSERT_FALSE(csv.isEmpty()) << language.id;
        EXPECT_TRUE(csv.contains(QStringLiteral("Harbour Lodge"))) << qPrintable(csv);
        // The CRLF in the stored address comes out as ", " on a single line. The csv writer quotes
        // the field because it then holds a comma.
        EXPECT_TRUE(csv.contains(QStringLiteral("\"12 Harbour Road, Kalk Bay\""))) << qPrintable(csv);
        // Phone and email share one line joined by " · ". The filter writes UTF-8, so the middle
        // dot compares as written.
        EXPECT_TRUE(csv.contains(QStringLiteral("+27 21 555 0142 · stay@lodge.example"))) << qPrintable(csv);
        EXPECT_TRUE(csv.contains(QString::fromUtf8(language.vatLabel) + QStringLiteral(",4710123456")))
            << qPrintable(csv);
        EXPECT_TRUE(csv.contains(QString::fromUtf8(language.vatIncluded) + QLatin1Char(',') + vat))
            << qPrintable(csv);
        EXPECT_TRUE(csv.contains(QStringLiteral("Demo Bank 0123456789"))) << qPrintable(csv);
        EXPECT_FALSE(csv.contains(QStringLiteral("Your Guest House"))) << qPrintable(csv);
        EXPECT_FALSE(csv.contains(QStringLiteral("Fax"))) << qPrintable(csv); // the client has none

        const QString text = confirmationText();
        ASSERT_FALSE(text.isEmpty()) << language.id;
        // The establishment's name must be the very first text of the letter.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Harbour Lodge"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("12 Harbour Road, Kalk Bay"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromUtf8(language.vatLabel) + QStringLiteral(" 4710123456")))
            << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromUtf8(language.dear))) << qPrintable(text);
        // A desk booking has no online reference; the booker has no cell or fax number.
        EXPECT_FALSE(text.contains(QStringLiteral("(online reference")) ||
                     text.contains(QStringLiteral("(referencia en línea")))
            << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("Cell")) || text.contains(QStringLiteral("Móvil")) ||
                     text.contains(QStringLiteral("Fax")))
            << qPrintable(text);
    }
}

} // namespace
