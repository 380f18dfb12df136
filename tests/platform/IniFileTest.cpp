#include "platform/IniFile.h"
#include "support/DeskLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ReadCase {
    const char* name;
    const char* file;  // nullptr: no file at all
    const char* key;
    const char* defaultValue;
    QString expected;
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniFileRead, FollowsProfileRules)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
    const ReadCase& c = GetParam();
    if (c.file) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    EXPECT_EQ(IniFile(path).read(QStringLiteral("Param"), QString::fromUtf8(c.key), QString::fromUtf8(c.defaultValue)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileRead,
    ::testing::Values(
        ReadCase{"missing_file_gives_default", nullptr, "Language", "0", "0"},
        ReadCase{"absent_key_gives_default", "[Param]\nDatabase=x\n", "Language", "0", "0"},
        ReadCase{"empty_value_is_not_default", "[Param]\nLanguage=\n", "Language", "0", ""},
        ReadCase{"key_case_ignored", "[param]\nlanguage=3082\n", "Language", "0", "3082"},
        ReadCase{"blanks_trimmed", "[Param]\n  Language =  1033  \n", "Language", "0", "1033"},
        ReadCase{"quotes_stripped", "[Param]\nServer=\"a b\"\n", "Server", "", "a b"},
        ReadCase{"other_section_ignored", "[Other]\nLanguage=1\n[Param]\n", "Language", "0", "0"},
        ReadCase{"first_of_two_wins", "[Param]\nLogLimit=1\nLogLimit=2\n", "LogLimit", "300", "1"},
        ReadCase{"repeated_section_not_read", "[Param]\nA=1\n[Other]\n[Param]\nLanguage=1\n", "Language", "0", "0"},
        ReadCase{"byte_order_mark_skipped", "\xEF\xBB\xBF[Param]\nLanguage=3082\n", "Language", "0", "3082"},
        ReadCase{"default_loses_trailing_blanks", nullptr, "Proxy", "x  ", "x"},
        ReadCase{"comment_ignored", "[Param]\n;Language=1\n", "Language", "0", "0"},
        ReadCase{"crlf_file", "[Param]\r\nLanguage=3082\r\n", "Language", "0", "3082"}),
    [](const auto& info) { return std::string(info.param.name); });

// A longer value, put there by another program, reads as its first 254
// characters; the program itself writes only what reads back whole.
TEST(IniFile, LongValueIsCutTo254Characters)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath(QStringLiteral("a.ini")));
    writeBytes(ini.path(), "[Param]\r\nProxy=" + QByteArray(300, 'x') + "\r\n");
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Proxy"), {}), QString(254, QLatin1Char('x')));
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Proxy"), QString(254, QLatin1Char('y'))));
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Proxy"), {}), QString(254, QLatin1Char('y')));
}

TEST(IniFile, WriteKeepsOtherLinesAndReplacesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; settings\n[Param]\nlanguage=0\nDatabase=/a.db\n\n[Other]\nKeep=1\n");
    }
    const IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Language"), QStringLiteral("3082")));
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("BackupDir"), QStringLiteral("/b")));
    ASSERT_TRUE(ini.write(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("; settings\n[Param]\nLanguage=3082\nDatabase=/a.db\nBackupDir=/b\n\n[Other]\nKeep=1\n"
                             "[New]\nK=v\n"));
}

// A settings file carried over from Windows is in its western code page: the
// accented display names read right, and a write leaves every other byte of
// the file alone and writes its own line in the same code page.
TEST(IniFile, WindowsCodePageFileReadsAndStaysInItsEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
    const QByteArray before = "[Param]\r\nDatabase1={Hostal Pe\xF1" "a}C:\\Quorvel\\a.db\r\n"
                              "Database2={Caf\xE9 \x80 Sol}C:\\Quorvel\\b.db\r\nLanguage=0\r\n; \xAB\xBB\r\n";
    writeBytes(path, before);
    const IniFile ini(path);
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Database1"), {}),
              QStringLiteral(u"{Hostal Peña}C:\\Quorvel\\a.db"));
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Database2"), {}),
              QStringLiteral(u"{Café € Sol}C:\\Quorvel\\b.db"));

    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Language"), QStringLiteral("3082")));
    QByteArray expected = before;
    expected.replace("Language=0", "Language=3082");
    EXPECT_EQ(fileBytes(path), expected);

    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Database3"),
                          QStringLiteral(u"{Casa Muñoz}C:\\Quorvel\\c.db")));
    expected.replace("; \xAB\xBB\r\n", "; \xAB\xBB\r\nDatabase3={Casa Mu\xF1oz}C:\\Quorvel\\c.db\r\n");
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Database3"), {}),
              QStringLiteral(u"{Casa Muñoz}C:\\Quorvel\\c.db"));
}

TEST(IniFile, EncodingDecidedOnTheWholeFileEvenWhenItEndsInAnAccent)
{
    // A Windows file whose last line ends in an accented letter without a line
    // break; a cut-off UTF-8 sequence at the end is no UTF-8.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString value;
    } const cases[] = {
        {"1252, é last", QByteArray("[Param]\r\nName=Caf\xE9"), QStringLiteral(u"Café")},
        {"1252, ñ last", QByteArray("[Param]\nName=Pe\xF1"), QStringLiteral(u"Peñ")},
        {"1252, € last", QByteArray("[Param]\nName=5 \x80"), QStringLiteral(u"5 €")},
        {"UTF-8, é last", QByteArray("[Param]\nName=Caf\xC3\xA9"), QStringLiteral(u"Café")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
        writeBytes(path, c.bytes);
        const IniFile ini(path);
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Name"), {}), c.value) << c.name;
        ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Town"), QStringLiteral(u"Peñón")));
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Name"), {}), c.value) << c.name;
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Town"), {}), QStringLiteral(u"Peñón")) << c.name;
        const bool utf8 = c.bytes.contains("\xC3");
        EXPECT_TRUE(fileBytes(path).startsWith(c.bytes)) << c.name;
        EXPECT_TRUE(fileBytes(path).contains(utf8 ? QByteArray("Pe\xC3\xB1\xC3\xB3n") : QByteArray("Pe\xF1\xF3n")))
            << c.name;
    }
}

// A value the Windows code page cannot hold ("?" would lose it) turns the
// carried-over file into UTF-8: the value reads back as written, and every
// other line reads as before, its bytes now in UTF-8.
TEST(IniFile, ValueOutsideTheWindowsCodePageTurnsTheFileIntoUtf8)
{
    const QByteArray before = "[Param]\r\nDatabase1={Caf\xE9 \x80 Sol}C:\\a.db\r\nTown=Sevilla\r\n; \xAB\xBB\r\n";
    const QByteArray utf8 = "[Param]\r\nDatabase1={Caf\xC3\xA9 \xE2\x82\xAC Sol}C:\\a.db\r\n%1; \xC2\xAB\xC2\xBB\r\n%2";
    struct Case {
        const char* key;
        QString value;
        QByteArray after;
    } const cases[] = {
        {"Town", QStringLiteral(u"Łódź"), QByteArray(utf8).replace("%1", "Town=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n").replace("%2", "")},
        {"Hotel", QStringLiteral(u"Хостел"), QByteArray(utf8).replace("%1", "Town=Sevilla\r\n")
             .replace("%2", "Hotel=\xD0\xA5\xD0\xBE\xD1\x81\xD1\x82\xD0\xB5\xD0\xBB\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
        writeBytes(path, before);
        const IniFile ini(path);
        ASSERT_TRUE(ini.write(QStringLiteral("Param"), QString::fromLatin1(c.key), c.value));
        EXPECT_EQ(fileBytes(path), c.after);
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QString::fromLatin1(c.key), {}), c.value);
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Database1"), {}),
                  QStringLiteral(u"{Café € Sol}C:\\a.db"));
        // From now on a UTF-8 file: a value the code page could hold goes in as UTF-8 too.
        ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Name"), QStringLiteral(u"Peñón")));
        EXPECT_TRUE(fileBytes(path).contains("Name=Pe\xC3\xB1\xC3\xB3n"));
    }
}

// An editor may put a UTF-8 mark before Windows bytes: the bytes decide, so
// "é" reads as itself and a value written back keeps it.
TEST(IniFile, AByteOrderMarkBeforeWindowsBytesStillReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
    writeBytes(path, "\xEF\xBB\xBF[Param]\nName=Caf\xE9\nLanguage=0\n");
    const IniFile ini(path);
    const QString name = ini.read(QStringLiteral("Param"), QStringLiteral("Name"), {});
    EXPECT_EQ(name, QStringLiteral(u"Café"));
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Name"), name));
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Language"), QStringLiteral("3082")));
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBF[Param]\nName=Caf\xE9\nLanguage=3082\n"));
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("Town"), QStringLiteral(u"Łódź")));
    EXPECT_EQ(fileBytes(path),
              QByteArray("\xEF\xBB\xBF[Param]\nName=Caf\xC3\xA9\nLanguage=3082\nTown=\xC5\x81\xC3\xB3" "d\xC5\xBA\n"));
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Name"), {}), QStringLiteral(u"Café"));
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Town"), {}), QStringLiteral(u"Łódź"));
}

TEST(IniFile, WriteChangesOnlyItsOwnLine)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"UTF-8 stays UTF-8", "[Param]\nDatabase1={Hostal Pe\xC3\xB1" "a}/d/a.db\nLanguage=0\n",
         "[Param]\nDatabase1={Hostal Pe\xC3\xB1" "a}/d/a.db\nLanguage=3082\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[Param]\nLanguage=0\n", "\xEF\xBB\xBF[Param]\nLanguage=3082\n"},
        {"mixed line ends kept", "[Param]\r\nA=1\nLanguage=0\r\nB=2\n", "[Param]\r\nA=1\nLanguage=3082\r\nB=2\n"},
        {"no final line end", "[Param]\nLanguage=0", "[Param]\nLanguage=3082"},
        {"added after a last line without an end", "[Param]\nA=1", "[Param]\nA=1\nLanguage=3082\n"},
        {"blanks and comments around the line kept", "[Param]\n ; note \n\n  Language = 0  \n\n",
         "[Param]\n ; note \n\nLanguage=3082\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
        writeBytes(path, c.before);
        ASSERT_TRUE(IniFile(path).write(QStringLiteral("Param"), QStringLiteral("Language"), QStringLiteral("3082")));
        EXPECT_EQ(fileBytes(path), c.after);
    }
}

// A value is one line of the file: one holding a line break or a NUL would
// add a key or a section of its own, or be cut, and one past 254 characters
// would read back cut, so it is refused whole and the file keeps every byte;
// the key keeps its old value.
TEST(IniFile, AValueWithALineBreakOrNulOrTooLongIsRefusedAndTheFileKeptAsItWas)
{
    struct Case {
        const char* name;
        QString value;
    } const cases[] = {
        {"CR LF and a key", QStringLiteral("zoe\r\nServer=evil.example")},
        {"LF and a key", QStringLiteral("zoe\nServer=evil.example")},
        {"CR alone", QStringLiteral("zoe\rServer=evil.example")},
        {"a section", QStringLiteral("zoe\r\n[Other]")},
        {"a break at the end", QStringLiteral("zoe\n")},
        {"NUL", QStringLiteral("zoe") + QChar(0) + QStringLiteral("Server=evil.example")},
        {"255 characters", QString(255, QLatin1Char('z'))},
        {"255 characters read back without their quotes", QLatin1Char(' ') + QString(254, QLatin1Char('z'))},
    };
    const QByteArray before = "[Param]\r\nLastUser=dora\r\nLanguage=3082\r\n[Other]\r\nKeep=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
        writeBytes(path, before);
        const IniFile ini(path);
        EXPECT_FALSE(ini.write(QStringLiteral("Param"), QStringLiteral("LastUser"), c.value));
        EXPECT_FALSE(ini.write(QStringLiteral("Param"), QStringLiteral("NewKey"), c.value));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("LastUser"), {}), QStringLiteral("dora"));
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("Server"), QStringLiteral("none")),
                  QStringLiteral("none"));
    }
    // Nor does a key or a section name make a line of its own.
    QTemporaryDir dir;
    const IniFile ini(dir.filePath(QStringLiteral("a.ini")));
    EXPECT_FALSE(ini.write(QStringLiteral("Param"), QStringLiteral("A\nServer"), QStringLiteral("x")));
    EXPECT_FALSE(ini.write(QStringLiteral("Param]\n[Other"), QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(ini.path()));
}

// What is written reads back as it was, also with blanks at either end or
// quotes around it, which the reader takes off a stored value: such a value
// is stored inside double quotes; any other is stored as it stands.
TEST(IniFile, EveryValueOnOneLineReadsBackAsWritten)
{
    struct Case {
        QString value;
        QByteArray line;
    } const cases[] = {
        {QStringLiteral("zoe"), "LastUser=zoe"},
        {QStringLiteral("Ana Mar\u00EDa"), "LastUser=Ana Mar\xC3\xAD" "a"},
        {QStringLiteral("a \"b\" c"), "LastUser=a \"b\" c"},
        {QStringLiteral("\"zoe"), "LastUser=\"zoe"},
        {QStringLiteral("zoe'"), "LastUser=zoe'"},
        {QStringLiteral("'zoe\""), "LastUser='zoe\""},
        {QStringLiteral("\""), "LastUser=\""},
        {QString(), "LastUser="},
        {QStringLiteral(" zoe"), "LastUser=\" zoe\""},
        {QStringLiteral("zoe  "), "LastUser=\"zoe  \""},
        {QStringLiteral("\tzoe"), "LastUser=\"\tzoe\""},
        {QStringLiteral("\u00A0zoe"), "LastUser=\"\xC2\xA0zoe\""},
        {QStringLiteral("   "), "LastUser=\"   \""},
        {QStringLiteral("\"zoe\""), "LastUser=\"\"zoe\"\""},
        {QStringLiteral("'zoe'"), "LastUser=\"'zoe'\""},
        {QStringLiteral("\"\""), "LastUser=\"\"\"\""},
        {QStringLiteral(" \"zoe\" "), "LastUser=\" \"zoe\" \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
        const IniFile ini(path);
        ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("LastUser"), c.value));
        EXPECT_EQ(fileBytes(path), "[Param]\n" + c.line + "\n");
        EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("LastUser"), QStringLiteral("none")), c.value);
        // Written again over its own line, in place.
        ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("LastUser"), c.value));
        EXPECT_EQ(fileBytes(path), "[Param]\n" + c.line + "\n");
    }
}

TEST(IniFile, WriteCreatesTheFile)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath(QStringLiteral("new.ini")));
    ASSERT_TRUE(ini.write(QStringLiteral("Param"), QStringLiteral("AutoSynch"), QStringLiteral("Y")));
    EXPECT_EQ(ini.read(QStringLiteral("Param"), QStringLiteral("autosynch"), QStringLiteral("N")), QStringLiteral("Y"));
}

// A program folder two desk logins share: the other may have put a link or a
// second name of another file of this login's under the settings' name. A
// second name is replaced by a file of its own, the other file keeping its
// bytes. A link another account made is left as it is and the setting is not
// stored: nothing it leads to is copied into a file the group may read, and
// no setting is lost. A link this account made (settings kept elsewhere on
// purpose) is written through, the rest of its file kept.
TEST(IniFile, AWriteNeverGoesThroughALinkOrSecondNameAnotherAccountPutThere)
{
    struct Case {
        const char* what;
        bool symbolic;
        uid_t linkOwner;
        bool stored;
        QByteArray other;
        QByteArray named;
    } const cases[] = {
        {"second name", false, ::geteuid(), true, "[Param]\nsecret=1\n", "[Param]\nsecret=1\nAutoSynch=Y\n"},
        {"own link", true, ::geteuid(), true, "[Param]\nsecret=1\nAutoSynch=Y\n", "[Param]\nsecret=1\nAutoSynch=Y\n"},
        {"another account's link", true, ::geteuid() + 1, false, "[Param]\nsecret=1\n", "[Param]\nsecret=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("private"));
        writeBytes(other, "[Param]\nsecret=1\n");
        const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
        const QByteArray from = QFile::encodeName(other);
        const QByteArray at = QFile::encodeName(path);
        ASSERT_EQ(c.symbolic ? ::symlink(from.constData(), at.constData()) : ::link(from.constData(), at.constData()),
                  0);
        if (c.linkOwner != ::geteuid() && ::lchown(at.constData(), c.linkOwner, gid_t(-1)) != 0) {
            std::printf("not tried (only root can give a link to another account): %s\n", c.what);
            continue;
        }
        EXPECT_EQ(IniFile(path).write(QStringLiteral("Param"), QStringLiteral("AutoSynch"), QStringLiteral("Y")),
                  c.stored);
        EXPECT_EQ(fileBytes(other), c.other);
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.symbolic);
        EXPECT_EQ(fileBytes(path), c.named);
        QStringList left{QStringLiteral("private"), QStringLiteral("qvconfig.ini")};
        if (c.stored)
            left.prepend(QStringLiteral(".deskvel.lock"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), left);
    }
}

// A settings file this account may not read (another desk login's, closed to
// the group, in the folder they share; or one made write-only) is not
// replaced by a file holding the one new setting, which would lose every
// other (the database's path among them): the write is refused, the file kept.
TEST(IniFile, AFileThatCannotBeReadIsNotReplacedByTheOneNewSetting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qvconfig.ini"));
    writeBytes(path, "[Param]\nDatabase=/srv/desk/diary.db\n");
    const auto write = [&] {
        return IniFile(path).write(QStringLiteral("Param"), QStringLiteral("AutoSynch"), QStringLiteral("Y"));
    };
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
        EXPECT_FALSE(write());
        ::chmod(QFile::encodeName(path).constData(), 0600);
    } else {
        // Root reads every file: the write is made by another account, in a
        // folder both may write to.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? (write() ? 1 : 0) : 2);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: could not become another account";
    }
    EXPECT_EQ(fileBytes(path), QByteArray("[Param]\nDatabase=/srv/desk/diary.db\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("qvconfig.ini")});
}

// Desk logins share a program folder. A settings file this login may not
// write (another login's, closed to the group; one its own login made
// read-only to pin the database or the server) is left as it is, owner, mode
// and content, and the setting not stored. One of the desk's group takes the
// setting from either login and stays the group's.
TEST(IniFile, ASettingsFileThisLoginMayNotWriteIsLeftAsItIs)
{
    if (!DeskLogin::role().isEmpty()) {
        EXPECT_EQ(IniFile(DeskLogin::path()).write(QStringLiteral("Param"), QStringLiteral("AutoSynch"),
                                                   QStringLiteral("Y")),
                  DeskLogin::role() == QLatin1String("stored"));
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    using DeskLogin::deskGroup;
    struct Case {
        const char* what;
        mode_t folderMode;
        gid_t group;
        mode_t mode;
        DeskLogin::Account writer;
        bool stored;
    } const cases[] = {
        {"another login's, closed to the group, in a folder everyone writes", 0777, DeskLogin::first.ownGroup, 0644,
         DeskLogin::second, false},
        {"made read-only by its own login", 02770, deskGroup, 0444, DeskLogin::first, false},
        {"the desk group's", 02770, deskGroup, 0660, DeskLogin::second, true},
    };
    const QByteArray settings = "[Param]\nDatabase=/srv/desk/QVbase.db\nServer=desk.example\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString folder = QDir(base.path()).filePath(QStringLiteral("desk"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(DeskLogin::giveTo(folder, 0, deskGroup, c.folderMode));
        const QString path = QDir(folder).filePath(QStringLiteral("qvconfig.ini"));
        writeBytes(path, settings);
        ASSERT_TRUE(DeskLogin::giveTo(path, DeskLogin::first.user, c.group, c.mode));
        QString output;
        EXPECT_TRUE(DeskLogin::run(c.writer, "IniFile.ASettingsFileThisLoginMayNotWriteIsLeftAsItIs",
                                   QLatin1String(c.stored ? "stored" : "kept"), path, &output))
            << output.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_gid, c.group);
        // Beside it, a write leaves the lock file of the logins' turns.
        QStringList made{QStringLiteral("qvconfig.ini")};
        if (c.stored) {
            EXPECT_EQ(fileBytes(path), settings + "AutoSynch=Y\n");
            EXPECT_EQ(st.st_mode & 07777, 0660u);
            made.prepend(QStringLiteral(".deskvel.lock"));
        } else {
            EXPECT_EQ(fileBytes(path), settings);
            EXPECT_EQ(st.st_uid, DeskLogin::first.user);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), made);
    }
}

// Two desk logins storing settings at one moment (two starts, an Options
// change beside a synchronisation), each its own keys, with the usual umask:
// every setting of both is kept, none lost to the other's file renamed over
// it, and the settings written before stay.
TEST(IniFile, TwoLoginsStoringSettingsAtOneMomentLoseNone)
{
    constexpr char kTest[] = "IniFile.TwoLoginsStoringSettingsAtOneMomentLoseNone";
    const QStringList roles{QStringLiteral("Anna"), QStringLiteral("Ben")};
    constexpr int kEach = 40;
    if (!DeskLogin::role().isEmpty()) {
        const IniFile settings(DeskLogin::path());
        DeskLogin::meet(QFileInfo(DeskLogin::path()).path(), roles);
        for (int i = 0; i < kEach; ++i)
            ASSERT_TRUE(settings.write(QStringLiteral("Param"), DeskLogin::role() + QString::number(i),
                                       QString::number(i)));
        return;
    }
    if (const QString why = DeskLogin::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString folder = QDir(base.path()).filePath(QStringLiteral("desk"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(DeskLogin::giveTo(folder, 0, DeskLogin::deskGroup, 02770));
    const QString path = QDir(folder).filePath(QStringLiteral("qvconfig.ini"));
    writeBytes(path, "[Param]\nDatabase=/srv/desk/QVbase.db\n");
    ASSERT_TRUE(DeskLogin::giveTo(path, DeskLogin::first.user, DeskLogin::deskGroup, 0660));

    QString output;
    ASSERT_TRUE(DeskLogin::runTogether({{DeskLogin::first, kTest, roles[0], path},
                                        {DeskLogin::second, kTest, roles[1], path}},
                                       &output))
        << output.toStdString();
    const IniFile settings(path);
    int lost = 0;
    for (const QString& role : roles)
        for (int i = 0; i < kEach; ++i)
            lost += settings.read(QStringLiteral("Param"), role + QString::number(i), QStringLiteral("lost")) !=
                    QString::number(i);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(settings.read(QStringLiteral("Param"), QStringLiteral("Database"), {}),
              QStringLiteral("/srv/desk/QVbase.db"));
}

} // namespace
