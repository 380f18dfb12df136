/*
 * Checks the template fillers on the shipped invoice workbook and confirmation letter, and on
 * copies changed through OoxmlPackage, with no office suite involved. Most tests follow the same
 * path: an XlsxTemplate or DocxTemplate opens a file and is filled, it is saved into the fixture's
 * temporary folder, and a second instance reads the result back. Some details cannot be seen
 * through the fillers' readers, such as merged ranges, run formatting and the workbook's
 * calculation flag. For those, the saved package is opened raw with OoxmlPackage and its XML part
 * is searched. The formula shifter is tested on its own from a table of cases, and the last test
 * covers files and folders that cannot be read or written.
 */
#include "platform/DocxTemplate.h"
#include "platform/OoxmlPackage.h"
#include "platform/XlsxTemplate.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace
{

// The path is built on DESKVEL_SOURCE_DIR, which is fixed when the tests are built, so the
// templates are read from the source tree. The language is the template folder's name, either "en"
// or "es" here.
QString shipped(const QString& language, const QString& name)
{
    return QStringLiteral(DESKVEL_SOURCE_DIR "/resources/templates/") + language + QLatin1Char('/') + name;
}

// A formula before shifting and the text it must become.
struct ShiftCase {
    const char* formula;
    const char* expected;
};

class FormulaShift : public ::testing::TestWithParam<ShiftCase>
{
};

// Each case is shifted as if five rows were inserted at row 20. A reference to row 20 or below
// gains 5 and one above stays, so F31 in SUM(F15:F31) becomes F36 while F15 is left alone. Only
// references with no sheet, or to Sheet1 (quoted or not), are moved.
TEST_P(FormulaShift, MovesReferencesAtOrBelowTheInsertion)
{
    // Five rows inserted before row 20 of sheet "Sheet1".
    EXPECT_EQ(XlsxTemplate::shiftFormula(QString::fromUtf8(GetParam().formula), 20, 5, QStringLiteral("Sheet1")),
              QString::fromUtf8(GetParam().expected));
}

// Test names are built from each case's index, case0 to case8, because gtest allows only letters,
// digits and underscores in parameter names and the formulas hold other characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaShift,
    ::testing::Values(ShiftCase{"SUM(F15:F31)", "SUM(F15:F36)"}, // a range across the insertion grows
                      ShiftCase{"$F$19+F20", "$F$19+F25"},       // above stays, at the row moves
                      ShiftCase{"Sheet1!$B$33", "Sheet1!$B$38"}, // defined names
                      ShiftCase{"'Sheet1'!A40:B41", "'Sheet1'!A45:B46"},
                      ShiftCase{"Other!A40+A40", "Other!A40+A45"},   // another sheet stays
                      ShiftCase{"\"A40\"&A40", "\"A40\"&A45"},       // text is not a reference
                      ShiftCase{"LOG10(A30)", "LOG10(A35)"},         // a function name is not a reference
                      ShiftCase{"Sheet1!$20:$22", "Sheet1!$25:$27"}, // whole rows
                      ShiftCase{"AccomTotal*2", "AccomTotal*2"}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return "case" + std::to_string(info.index); });

// Each test gets a fresh temporary folder, and out() names a file inside it.
class Fillers : public ::testing::Test
{
protected:
    QString out(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(Fillers, WorkbookValuesAreTextOrNumbersNeverFormulas)
{
    XlsxTemplate book;
    ASSERT_TRUE(book.open(shipped(QStringLiteral("en"), QStringLiteral("invoice.xlsx"))))
        << qPrintable(book.errorText());
    // The name QVInvoiceTo resolves to row 7, column 2, which is the same numbering that setText
    // and text take.
    const auto to = book.namedCell(QStringLiteral("QVInvoiceTo"));
    ASSERT_TRUE(to.has_value());
    EXPECT_EQ(to->row, 7);
    EXPECT_EQ(to->col, 2);
    EXPECT_FALSE(book.namedCell(QStringLiteral("NoSuchName")).has_value());
    // The value starts with "=" but must be stored as text: text() returns it unchanged and
    // formula() returns empty.
    book.setText(7, 2, QStringLiteral("=HYPERLINK(\"http://x\")"));
    // The leading zero must survive. An empty number() on reading shows the value was stored as
    // text, not as a number.
    book.setText(8, 2, QStringLiteral("0821234567"));
    // The tab is kept and the bell character is dropped. The & and < > come back as written, so
    // any XML escaping is undone on reading.
    book.setText(9, 2, QStringLiteral("Tab\there, bell\x07 gone & <kept>"));
    book.setNumber(6, 6, 123);
    ASSERT_TRUE(book.save(out(QStringLiteral("a.xlsx"))));

    XlsxTemplate back;
    ASSERT_TRUE(back.open(out(QStringLiteral("a.xlsx"))));
    EXPECT_EQ(back.text(7, 2), QStringLiteral("=HYPERLINK(\"http://x\")"));
    EXPECT_EQ(back.formula(7, 2), QString());
    EXPECT_EQ(back.text(8, 2), QStringLiteral("0821234567"));
    EXPECT_FALSE(back.number(8, 2).has_value());
    EXPECT_EQ(back.text(9, 2), QStringLiteral("Tab\there, bell gone & <kept>"));
    EXPECT_EQ(back.number(6, 6), 123.0);
    EXPECT_EQ(back.text(6, 5), QStringLiteral("Invoice No:")); // the template's own text survives
}

TEST_F(Fillers, InsertedRowsMoveEverythingBelow)
{
    // A merged range below the insertion, added to the shipped template.
    OoxmlPackage package;
    ASSERT_TRUE(package.open(shipped(QStringLiteral("en"), QStringLiteral("invoice.xlsx"))));
    QByteArray sheet = package.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    // The merge list is inserted right after sheetData, which is where it sits in the sheet's XML.
    // Its range, B38:F39, lies below the rows about to be inserted.
    sheet.replace("</sheetData>", "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B38:F39\"/></mergeCells>");
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    ASSERT_TRUE(package.save(out(QStringLiteral("merged.xlsx"))));

    XlsxTemplate book;
    ASSERT_TRUE(book.open(out(QStringLiteral("merged.xlsx"))));
    // Row 20 is made bold before the insert so the new rows below it can show whether they copied
    // that formatting.
    book.setBold(20, 2, true);
    book.setText(20, 2, QStringLiteral("heading"));
    // Three rows go in before row 21: rows 21 to 23 are new, and old row 21 onward moves down by
    // three.
    book.insertRows(21, 3);
    // The name is defined after the insert, so its rows 22 to 30 are stored as given and are not
    // shifted.
    book.defineSheetName(QStringLiteral("AccomTotal"), 22, 6, 30, 6);
    ASSERT_TRUE(book.save(out(QStringLiteral("b.xlsx"))));

    XlsxTemplate back;
    ASSERT_TRUE(back.open(out(QStringLiteral("b.xlsx"))));
    // End moves from row 30 to 33 and QVDeposit from 33 to 36. QVInvLine, at row 16, is above the
    // insertion and stays.
    EXPECT_EQ(back.namedCell(QStringLiteral("End"))->row, 33);
    EXPECT_EQ(back.namedCell(QStringLiteral("QVDeposit"))->row, 36);
    EXPECT_EQ(back.namedCell(QStringLiteral("QVInvLine"))->row, 16);
    // The total that was at row 32 summing F15:F31 now sits at row 35 summing F15:F34. toUpper
    // makes the check ignore letter case in the formula.
    EXPECT_EQ(back.formula(35, 6).toUpper(), QStringLiteral("=SUM(F15:F34)"));
    // The sum that was at row 35 over F32:F34 moves to row 38 over F35:F37, since both ends are
    // below the insertion.
    EXPECT_EQ(back.formula(38, 6).toUpper(), QStringLiteral("=SUM(F35:F37)"));
    EXPECT_EQ(back.text(35, 5), QStringLiteral("Total"));
    EXPECT_EQ(back.definedName(QStringLiteral("AccomTotal")), QStringLiteral("'Sheet1'!$F$22:$F$30"));
    // Rows made by the insert take the formatting of the row above (the bold heading).
    EXPECT_TRUE(back.isBold(20, 2));
    EXPECT_TRUE(back.isBold(21, 2));
    // Row 24 is the old row 21 moved down, so it keeps its own formatting and is not bold.
    EXPECT_FALSE(back.isBold(24, 2));
    OoxmlPackage raw;
    ASSERT_TRUE(raw.open(out(QStringLiteral("b.xlsx"))));
    // The merged range moves three rows, from B38:F39 to B41:F42.
    EXPECT_TRUE(raw.part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("ref=\"B41:F42\""));
    // The saved workbook must carry fullCalcOnLoad="1", so a reader recomputes every formula when
    // it opens the file.
    EXPECT_TRUE(raw.part(QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
}

TEST_F(Fillers, BookmarksTakeTextWithLineBreaks)
{
    DocxTemplate letter;
    ASSERT_TRUE(letter.open(shipped(QStringLiteral("en"), QStringLiteral("Confirmation.docx"))));
    EXPECT_TRUE(letter.hasBookmark(QStringLiteral("rooms"))); // names ignore letter case
    // Lines given with CRLF come back from bookmarkText separated by "\n".
    EXPECT_TRUE(letter.setBookmark(QStringLiteral("Rooms"), QStringLiteral("Room A\r\nRoom B\r\nTotal - $5.00")));
    // The & and < > are kept, while the control character \x01 is dropped.
    EXPECT_TRUE(letter.setBookmark(QStringLiteral("MadeBy"), QStringLiteral("Ann & <Bo>\x01")));
    // setBookmark returns false when the letter has no bookmark of that name.
    EXPECT_FALSE(letter.setBookmark(QStringLiteral("NotThere"), QStringLiteral("x")));
    ASSERT_TRUE(letter.save(out(QStringLiteral("c.docx"))));

    DocxTemplate back;
    ASSERT_TRUE(back.open(out(QStringLiteral("c.docx"))));
    EXPECT_EQ(back.bookmarkText(QStringLiteral("Rooms")), QStringLiteral("Room A\nRoom B\nTotal - $5.00"));
    EXPECT_EQ(back.bookmarkText(QStringLiteral("MadeBy")), QStringLiteral("Ann & <Bo>"));
    // The template's paragraph just before the bookmark and each new line appear as separate lines
    // in plainText.
    EXPECT_TRUE(back.plainText().contains(QStringLiteral("Rooms and rates\nRoom A\nRoom B")));
}

TEST_F(Fillers, ReplacingABookmarkKeepsRunsAndParagraphsAround)
{
    OoxmlPackage package;
    // The letter's body is replaced by two paragraphs. A bookmark named Who starts after "Dear "
    // in the first and ends before ", welcome." in the second, and its first run is bold.
    ASSERT_TRUE(package.open(shipped(QStringLiteral("en"), QStringLiteral("Confirmation.docx"))));
    package.setPart(
        QStringLiteral("word/document.xml"),
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r><w:bookmarkStart w:id=\"4\" w:name=\"Who\"/>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t>old</w:t></w:r><w:r><w:t xml:space=\"preserve\"> name</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>more old</w:t></w:r><w:bookmarkEnd w:id=\"4\"/><w:r><w:t>, welcome.</w:t></w:r></w:p>"
        "</w:body></w:document>");
    ASSERT_TRUE(package.save(out(QStringLiteral("d.docx"))));

    DocxTemplate letter;
    ASSERT_TRUE(letter.open(out(QStringLiteral("d.docx"))));
    // bookmarkText joins the run texts across the paragraph boundary with no separator: "old",
    // then " name", then "more old".
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("Who")), QStringLiteral("old namemore old"));
    ASSERT_TRUE(letter.setBookmark(QStringLiteral("Who"), QStringLiteral("Ms Jones")));
    // Both paragraphs survive. The first ends with the new text, and the second keeps only what
    // followed the bookmark's end.
    EXPECT_EQ(letter.plainText(), QStringLiteral("Dear Ms Jones\n, welcome."));
    ASSERT_TRUE(letter.save(out(QStringLiteral("e.docx"))));
    OoxmlPackage raw;
    ASSERT_TRUE(raw.open(out(QStringLiteral("e.docx"))));
    // The first run's formatting stays with the new text.
    EXPECT_TRUE(raw.part(QStringLiteral("word/document.xml"))
                    .contains("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Ms Jones"))
        << raw.part(QStringLiteral("word/document.xml")).constData();
}

TEST_F(Fillers, BrokenFilesAreRefused)
{
    // This file has a workbook's extension but its bytes are not a zip archive.
    QFile junk(out(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip");
    junk.close();
    XlsxTemplate book;
    EXPECT_FALSE(book.open(out(QStringLiteral("junk.xlsx"))));
    EXPECT_FALSE(book.errorText().isEmpty());
    DocxTemplate letter;
    // A file that does not exist is refused as well.
    EXPECT_FALSE(letter.open(out(QStringLiteral("missing.docx"))));
    // A save into a folder that does not exist fails and leaves nothing.
    ASSERT_TRUE(book.open(shipped(QStringLiteral("es"), QStringLiteral("invoice.xlsx"))));
    EXPECT_FALSE(book.save(out(QStringLiteral("no/such/folder/x.xlsx"))));
    // writeFailure records the cause as Gone, together with the full path that could not be
    // written.
    EXPECT_EQ(book.writeFailure().cause, WriteCause::Gone);
    EXPECT_EQ(book.writeFailure().path, out(QStringLiteral("no/such/folder/x.xlsx")));
}

} // namespace
