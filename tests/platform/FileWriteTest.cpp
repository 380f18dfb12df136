#include "platform/FileWrite.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QRegularExpression temporaryName(QStringLiteral("^\\.~(.+)\\.([0-9a-f]{8})\\.[A-Za-z0-9]{6}\\.part$"));

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Last written days ago (a link itself, not what it points to).
void age(const QString& path, int days)
{
    const timespec when{std::time(nullptr) - days * 24 * 60 * 60, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QStringList hiddenEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The temporary files in dir, by name.
QStringList temporaries(const QString& dir)
{
    QStringList names = hiddenEntries(dir);
    names.removeIf([](const QString& name) { return !temporaryName.match(name).hasMatch(); });
    return names;
}

// Gives the account named the folder's rights beside its owner, in the
// folder's access list (as setfacl -m u:account:rwx would).
bool letWrite(const QString& folder, uid_t account)
{
    const auto entry = [](quint16 tag, quint16 rights, quint32 id) {
        QByteArray bytes(8, '\0');
        qToLittleEndian(tag, bytes.data());
        qToLittleEndian(rights, bytes.data() + 2);
        qToLittleEndian(id, bytes.data() + 4);
        return bytes;
    };
    constexpr quint32 none = 0xffffffff;
    QByteArray list(4, '\0');
    qToLittleEndian(quint32(2), list.data());
    // The owner, the account named, the owner's group, the mask, everyone else.
    list += entry(0x01, 7, none) + entry(0x02, 7, account) + entry(0x04, 7, none) + entry(0x10, 7, none) +
            entry(0x20, 0, none);
    return ::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access", list.constData(),
                      size_t(list.size()), 0) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask of the test process, put back whatever a test sets.
class KeptUmask
{
public:
    KeptUmask() : m_mask(::umask(077)) { ::umask(m_mask); }
    ~KeptUmask() { ::umask(m_mask); }

private:
    mode_t m_mask;
};

// The names the pid gave before, planted by another user who can write to
// the folder, stop nothing; two writers of one target never share a name.
TEST(FileWrite, TemporaryNamesCannotBeTakenFirst)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("invoice 12.xlsx"));
    const QString pid = QString::number(::getpid());
    for (int n = 0; n < 100; ++n)
        writeBytes(dir.filePath(QStringLiteral(".~invoice 12.xlsx.%1%2.part")
                                    .arg(pid, n ? QStringLiteral(".%1").arg(n) : QString())),
                   "planted");
    FileWrite::Replacement first(target);
    FileWrite::Replacement second(target);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    const QStringList made = temporaries(dir.path());
    ASSERT_EQ(made.size(), 2) << made.join(QLatin1Char(' ')).toStdString();
    for (const QString& temp : made) {
        EXPECT_EQ(temporaryName.match(temp).captured(1), QStringLiteral("invoice 12.xlsx"));
        EXPECT_FALSE(temp.contains(pid)) << temp.toStdString();
    }
    first.write("first");
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(readBytes(target), "first");
    second.write("second");
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(readBytes(target), "second");
}

// A write into a folder takes away the temporary files of its target that no
// live writer can be writing: this PC's when nobody holds them, another PC's
// (and an earlier version's) only after a day without a write. Nothing else
// goes: not the temporary files of other targets, nor a file of the person's
// that is only named like one.
TEST(FileWrite, AWriteClearsItsFolderOfWhatDeadWritersOfItsTargetLeft)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("next.xlsx"));
    FileWrite::Replacement live(target);
    ASSERT_TRUE(live.ok());
    ASSERT_EQ(temporaries(dir.path()).size(), 1);
    const QString liveName = temporaries(dir.path()).front();
    const QString thisPc = temporaryName.match(liveName).captured(2);
    ASSERT_EQ(thisPc.size(), 8);
    QString otherPc = thisPc;
    otherPc[0] = thisPc[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const auto ours = [](const char* of, const QString& pc, const char* random) {
        return QStringLiteral(".~%1.%2.%3.part").arg(QLatin1String(of), pc, QLatin1String(random));
    };

    // Another PC's writer whose lock shows through the share: kept, however old.
    FileWrite::Replacement seen(target);
    ASSERT_TRUE(seen.ok());
    QStringList seenMade = temporaries(dir.path());
    seenMade.removeAll(liveName);
    ASSERT_EQ(seenMade.size(), 1);
    const QString seenName = ours("next.xlsx", otherPc, "Zz99Yy");
    ASSERT_TRUE(QFile::rename(dir.filePath(seenMade.front()), dir.filePath(seenName)));
    age(dir.filePath(seenName), 3);

    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.db"));
    writeBytes(elsewhere, "not ours");
    struct Planted {
        QString name;
        enum { File, Link, Folder } kind;
        int days;
        bool kept;
    } const planted[] = {
        {ours("next.xlsx", thisPc, "Ab12Cd"), Planted::File, 0, false},
        {ours("next.xlsx", otherPc, "Ab12Cd"), Planted::File, 0, true},
        {ours("next.xlsx", otherPc, "Ef34Gh"), Planted::File, 2, false},
        {QStringLiteral(".~next.xlsx.4242.part"), Planted::File, 0, true},
        {QStringLiteral(".~next.xlsx.4242.7.part"), Planted::File, 2, false},
        {QStringLiteral(".~lock.next.xlsx#"), Planted::File, 2, true},
        {QStringLiteral("next.xlsx.part"), Planted::File, 2, true},
        {QStringLiteral(".~h.part"), Planted::File, 2, true},
        {ours("next.xlsx", thisPc, "Ij56Kl"), Planted::Link, 2, true},
        {ours("next.xlsx", thisPc, "Mn78Op"), Planted::Folder, 2, true},
        // What SQLite kept beside a scratch file goes with it, and stays with it.
        {ours("next.xlsx", thisPc, "Qr90St"), Planted::File, 0, false},
        {ours("next.xlsx", thisPc, "Qr90St") + QStringLiteral("-wal"), Planted::File, 0, false},
        {ours("next.xlsx", thisPc, "Qr90St") + QStringLiteral("-shm"), Planted::File, 0, false},
        {ours("next.xlsx", otherPc, "Ab12Cd") + QStringLiteral("-journal"), Planted::File, 0, true},
        // Another target's, left to the next write of that file.
        {ours("other.xlsx", thisPc, "Ab12Cd"), Planted::File, 2, true},
        {QStringLiteral(".~other.xlsx.4242.part"), Planted::File, 2, true},
        {ours("next.xls", thisPc, "Ab12Cd"), Planted::File, 2, true},
        // The person's own, named as an earlier version named its temporary files.
        {QStringLiteral(".~mine.2024.part"), Planted::File, 2, true},
    };
    for (const Planted& p : planted) {
        const QString path = dir.filePath(p.name);
        if (p.kind == Planted::File)
            writeBytes(path, "left");
        else if (p.kind == Planted::Link)
            ASSERT_TRUE(QFile::link(elsewhere, path));
        else
            ASSERT_TRUE(QDir().mkdir(path));
        age(path, p.days);
    }

    ASSERT_FALSE(FileWrite::replace(target, "next"));
    const QStringList left = hiddenEntries(dir.path());
    for (const Planted& p : planted)
        EXPECT_EQ(left.contains(p.name), p.kept) << p.name.toStdString();
    EXPECT_TRUE(left.contains(liveName));
    EXPECT_TRUE(left.contains(seenName));
    EXPECT_EQ(readBytes(elsewhere), "not ours");
    EXPECT_EQ(readBytes(target), "next");
    // The live writer was never disturbed.
    live.write("live");
    ASSERT_TRUE(live.commit());
    EXPECT_EQ(readBytes(target), "live");
}

// For real: a writer killed in the middle of a copy leaves its temporary
// file, and the next write of that file takes it away.
TEST(FileWrite, WhatAKilledWriterLeftGoesWithTheNextWrite)
{
    const QByteArray childFolder = qgetenv("DESKVEL_KILLED_WRITER");
    if (!childFolder.isEmpty()) {
        FileWrite::Replacement copy(QDir(QString::fromLocal8Bit(childFolder)).filePath(QStringLiteral("qvbase-1.db")));
        copy.write(QByteArray(1 << 20, 'x'));
        writeBytes(QDir(QString::fromLocal8Bit(childFolder)).filePath(QStringLiteral("written")), "");
        ::raise(SIGKILL);
    }
    QTemporaryDir dir;
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKVEL_KILLED_WRITER"), dir.path());
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=FileWrite.WhatAKilledWriterLeftGoesWithTheNextWrite")});
    ASSERT_TRUE(writer.waitForFinished(120000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("written"))));
    QStringList left = hiddenEntries(dir.path());
    left.removeAll(QStringLiteral("written"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(temporaryName.match(left.front()).hasMatch()) << left.front().toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath(left.front())).size(), 1 << 20);

    ASSERT_FALSE(FileWrite::replace(dir.filePath(QStringLiteral("qvbase-1.db")), "next"));
    EXPECT_EQ(hiddenEntries(dir.path()), (QStringList{QStringLiteral("qvbase-1.db"), QStringLiteral("written")}));
}

// Whatever the umask, what is made is the desk group's and closed to every
// other account: the umask neither widens nor narrows what the group gets.
// A folder made already keeps its mode.
TEST(FileWrite, WhatIsMadeIsTheDeskGroupsWhateverTheUmask)
{
    const KeptUmask kept;
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(077)}) {
        SCOPED_TRACE(QStringLiteral("umask 0%1").arg(mask, 0, 8).toStdString());
        ::umask(mask);
        FileWrite::keepFromOthers();
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("made/inside"));
        ASSERT_FALSE(FileWrite::makeFolder(made));
        EXPECT_EQ(modeOf(made), 0770u);
        EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("made"))), 0770u);
        const QString shared = dir.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
        struct Case {
            const char* name;
            FileWrite::Access access;
            mode_t mode;
        } const cases[] = {
            {"document", FileWrite::Access::Shared, 0660},
            {"own", FileWrite::Access::OwnerOnly, 0600},
            {"program", FileWrite::Access::Program, 0770},
        };
        for (const Case& c : cases) {
            const QString path = QDir(shared).filePath(QString::fromLatin1(c.name));
            ASSERT_FALSE(FileWrite::replace(path, "x", c.access));
            EXPECT_EQ(modeOf(path), c.mode) << c.name;
            ASSERT_FALSE(FileWrite::copy(path, path + QStringLiteral(".copy"), c.access));
            EXPECT_EQ(modeOf(path + QStringLiteral(".copy")), c.mode) << c.name;
        }
        EXPECT_EQ(modeOf(shared), 0777u);
        WriteFailure failure;
        ASSERT_EQ(FileWrite::claim(QDir(shared).filePath(QStringLiteral("claimed")), FileWrite::Access::Shared, &failure),
                  FileWrite::Claim::Made);
        EXPECT_EQ(modeOf(QDir(shared).filePath(QStringLiteral("claimed"))), 0660u);
        // A program given its own permissions (the upgrade keeps the old program's).
        FileWrite::Replacement program(QDir(shared).filePath(QStringLiteral("deskvel")), FileWrite::Access::Program);
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadOther | QFileDevice::ExeOther);
        program.write("#!/bin/sh\n");
        ASSERT_TRUE(program.commit());
        EXPECT_EQ(modeOf(QDir(shared).filePath(QStringLiteral("deskvel"))), 0705u);
        // What any other code of the process makes (SQLite, Qt).
        writeBytes(dir.filePath(QStringLiteral("plain")), "x");
        EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("plain"))), 0660u);
        ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("qt"))));
        EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("qt"))), 0770u);
    }
}

// A file replaced is never wider open than it was: a settings file or
// database the desk closed to the group stays closed, a copy of a database
// no wider than the database. It stays in its group, so a file of the desk
// group's stays the group's in a folder that does not hand its group on. A
// link under the name is not the desk's file: the new file takes its own mode.
TEST(FileWrite, AReplacedFileKeepsTheNarrowerModeAndItsGroup)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        mode_t old;
        FileWrite::Access access;
        mode_t made;
    } const cases[] = {
        {"closed to the group", 0600, FileWrite::Access::Shared, 0600},
        {"readable by everyone", 0644, FileWrite::Access::Shared, 0640},
        {"the group's", 0664, FileWrite::Access::Shared, 0660},
        {"read-only", 0440, FileWrite::Access::Shared, 0440},
        {"a program", 0755, FileWrite::Access::Program, 0750},
        {"own, once the group's", 0660, FileWrite::Access::OwnerOnly, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(path, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.old), 0);
        ASSERT_FALSE(FileWrite::replace(path, "new", c.access));
        EXPECT_EQ(readBytes(path), "new");
        EXPECT_EQ(modeOf(path), c.made);
    }

    // The copy of a database closed to the group; a template copied is the group's.
    const QString database = dir.filePath(QStringLiteral("QVbase.db"));
    writeBytes(database, "pages");
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0600), 0);
    ASSERT_FALSE(FileWrite::copy(database, dir.filePath(QStringLiteral("qvbase-1.db")), FileWrite::Access::Shared,
                                 FileWrite::Narrowing::ToSource));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("qvbase-1.db"))), 0600u);
    const QString shipped = dir.filePath(QStringLiteral("invoice.xlsx"));
    writeBytes(shipped, "template");
    ASSERT_EQ(::chmod(QFile::encodeName(shipped).constData(), 0644), 0);
    ASSERT_FALSE(FileWrite::copy(shipped, dir.filePath(QStringLiteral("copied.xlsx"))));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("copied.xlsx"))), 0660u);

    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(database, link));
    ASSERT_FALSE(FileWrite::replace(link, "new"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(modeOf(link), 0660u);
    EXPECT_EQ(readBytes(database), "pages");

    if (::geteuid() != 0) {
        std::printf("group not tried (only root can give a file another group of its choice)\n");
        return;
    }
    const QString grouped = dir.filePath(QStringLiteral("grouped"));
    writeBytes(grouped, "old");
    ASSERT_EQ(::chown(QFile::encodeName(grouped).constData(), ::geteuid(), 64300), 0);
    ASSERT_FALSE(FileWrite::replace(grouped, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(grouped).constData(), &st), 0);
    EXPECT_EQ(st.st_gid, 64300u);
}

// The folder a write goes to is opened once, and whatever is written, copied,
// renamed or removed in it happens there, even when its path is made to lead
// elsewhere meanwhile: another login of a shared program folder puts a link
// to a folder of this login's in its place, and nothing there is touched.
TEST(FileWrite, AFolderOpenedOnceIsActedInWhateverItsPathLeadsToAfterwards)
{
    struct Act {
        const char* name;
        std::function<void(const FileWrite::Folder&)> act;
        QByteArray victimAfter; // in the folder first opened
    } const acts[] = {
        {"written", [](const FileWrite::Folder& f) { EXPECT_FALSE(f.replace(QStringLiteral("victim.txt"), "new")); },
         "new"},
        {"copied",
         [](const FileWrite::Folder& f) {
             EXPECT_FALSE(f.copy(f, QStringLiteral("source.txt"), QStringLiteral("victim.txt")));
         },
         "source"},
        {"renamed",
         [](const FileWrite::Folder& f) {
             EXPECT_FALSE(f.moveOver(QStringLiteral("source.txt"), QStringLiteral("victim.txt")));
         },
         "source"},
        {"removed", [](const FileWrite::Folder& f) { EXPECT_FALSE(f.remove(QStringLiteral("victim.txt"))); },
         "<missing>"},
        {"a database copied",
         [](const FileWrite::Folder& f) {
             const QString made = QFileInfo(f.path()).dir().filePath(QStringLiteral("made.db"));
             const auto db = Database::create(made, {});
             db->execute(QStringLiteral("create table t (x)"));
             db->backupTo(f, QStringLiteral("victim.txt"));
         },
         {}},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reports"));
        const QString aside = dir.filePath(QStringLiteral("aside"));
        const QString mine = dir.filePath(QStringLiteral("mine"));
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_TRUE(QDir().mkdir(mine));
        writeBytes(QDir(path).filePath(QStringLiteral("source.txt")), "source");
        writeBytes(QDir(path).filePath(QStringLiteral("victim.txt")), "theirs");
        writeBytes(QDir(mine).filePath(QStringLiteral("victim.txt")), "mine");
        writeBytes(QDir(mine).filePath(QStringLiteral("source.txt")), "my source");
        const FileWrite::Folder folder(path);
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(QDir().rename(path, aside));
        ASSERT_TRUE(QFile::link(mine, path));
        a.act(folder);
        EXPECT_EQ(hiddenEntries(mine), (QStringList{QStringLiteral("source.txt"), QStringLiteral("victim.txt")}));
        EXPECT_EQ(readBytes(QDir(mine).filePath(QStringLiteral("victim.txt"))), "mine");
        EXPECT_EQ(readBytes(QDir(mine).filePath(QStringLiteral("source.txt"))), "my source");
        if (!a.victimAfter.isEmpty())
            EXPECT_EQ(readBytes(QDir(aside).filePath(QStringLiteral("victim.txt"))), a.victimAfter);
        else
            EXPECT_TRUE(readBytes(QDir(aside).filePath(QStringLiteral("victim.txt"))).startsWith("SQLite format 3"));
        EXPECT_EQ(temporaries(aside), QStringList());
    }
}

// A link is followed only where no other account could have put it there or
// changed it: where it is this account's (or the system's) in a folder of
// this account's that no other account may write in (its group has no
// member but this account), or that keeps each name its owner's. A link to a
// folder there is refused as such, naming who could change it, and nothing
// is written where it leads; a link to a file reads as nothing there, and is
// not copied.
TEST(FileWrite, ALinkIsFollowedOnlyWhereNoOtherAccountCouldHaveChangedIt)
{
    const uid_t self = ::geteuid();
    const gid_t own = ::getegid();
    const uid_t other = 64302;
    const gid_t desk = 64300;
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        gid_t folderGroup;
        uid_t linkOwner;
        LinkChanger changer; // Nobody: followed
        const char* who;
        bool writtenByAnother = false; // its access list lets account 64302 write in it
    } const cases[] = {
        {"a folder of this account's alone", 0700, self, own, self, LinkChanger::Nobody, ""},
        {"a folder this account's own group may write in", 02770, self, own, self, LinkChanger::Nobody, ""},
        {"a folder the desk group may write in", 02770, self, desk, self, LinkChanger::GroupMembers, "64300"},
        {"a folder everyone may write in", 0777, self, own, self, LinkChanger::AnyAccount, ""},
        {"a folder that keeps each name its owner's, a link of this account's", 01777, self, own, self,
         LinkChanger::Nobody, ""},
        {"a folder that keeps each name its owner's, a link of another account's", 01777, self, own, other,
         LinkChanger::LinkOwner, "64302"},
        {"a folder of another account's", 0755, other, own, self, LinkChanger::FolderOwner, "64302"},
        {"a folder of this account's own group whose access list lets another account write", 02770, self, own, self,
         LinkChanger::AccessList, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.folderOwner != self || c.linkOwner != self || c.folderGroup != own) && self != 0) {
            std::printf("not tried (only root can give a link or folder to another account or group): %s\n", c.name);
            continue;
        }
        const bool followed = c.changer == LinkChanger::Nobody;
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_TRUE(QDir().mkdir(elsewhere));
        writeBytes(QDir(elsewhere).filePath(QStringLiteral("secret.xlsx")), "secret");
        const QString folderLink = QDir(shared).filePath(QStringLiteral("reports"));
        const QString fileLink = QDir(shared).filePath(QStringLiteral("invoice.xlsx"));
        ASSERT_TRUE(QFile::link(elsewhere, folderLink));
        ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath(QStringLiteral("secret.xlsx")), fileLink));
        for (const QString& link : {folderLink, fileLink})
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, gid_t(-1)), 0);
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), c.folderOwner, c.folderGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
        if (c.writtenByAnother) {
            ASSERT_TRUE(letWrite(shared, other)) << std::strerror(errno);
        }

        const FileWrite::Folder reports(folderLink);
        EXPECT_EQ(reports.ok(), followed);
        const std::optional<WriteFailure> written =
            FileWrite::replace(QDir(folderLink).filePath(QStringLiteral("report.xlsx")), "report");
        EXPECT_EQ(written.has_value(), !followed);
        const std::optional<WriteFailure> template_ =
            FileWrite::Folder(shared).linkRefusal(QStringLiteral("invoice.xlsx"));
        EXPECT_EQ(template_.has_value(), !followed);
        if (!followed) {
            for (const WriteFailure& refused : {*reports.failure(), *written, *template_}) {
                EXPECT_EQ(refused.cause, WriteCause::LinkInTheWay);
                EXPECT_EQ(refused.changer, c.changer);
                EXPECT_EQ(c.changer == LinkChanger::GroupMembers ? refused.group : refused.account,
                          QLatin1String(c.who));
            }
            EXPECT_EQ(hiddenEntries(elsewhere), QStringList{QStringLiteral("secret.xlsx")});
        }
        QFile read;
        EXPECT_EQ(FileWrite::Folder(shared).openToRead(read, QStringLiteral("invoice.xlsx")),
                  followed ? PlainFile::Found::File : PlainFile::Found::Nothing);
        const QString copied = dir.filePath(QStringLiteral("copied.xlsx"));
        const std::optional<WriteFailure> copy = FileWrite::copy(fileLink, copied);
        EXPECT_EQ(readBytes(copied), followed ? QByteArray("secret") : QByteArray("<missing>"));
        if (!followed) {
            ASSERT_TRUE(copy.has_value());
            EXPECT_EQ(copy->cause, WriteCause::Unreadable);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0700), 0);
    }
}

// A copy narrowed to its source is read by nobody who could not read the
// source: a source of another group gives the copy's group only what it
// gives every account.
TEST(FileWrite, ACopyIsReadByNobodyWhoCouldNotReadItsSource)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another group of its choice";
    QTemporaryDir dir;
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group; // the copy's is the folder's, 0
        mode_t copied;
    } const cases[] = {
        {"the copy's group may read it", 0640, 0, 0640},
        {"closed to the group", 0600, 0, 0600},
        {"another group may read it", 0640, 64302, 0600},
        {"every account may read it", 0644, 64302, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString copy = dir.filePath(QStringLiteral("copy"));
        QFile::remove(copy);
        writeBytes(source, "template");
        ASSERT_EQ(::chown(QFile::encodeName(source).constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), c.mode), 0);
        ASSERT_FALSE(FileWrite::copy(source, copy, FileWrite::Access::Shared, FileWrite::Narrowing::ToSource));
        EXPECT_EQ(modeOf(copy), c.copied);
    }
}

} // namespace
