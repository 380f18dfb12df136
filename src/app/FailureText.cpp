/*
 * Builds the person-facing messages for failed file writes, failed templates and database errors,
 * each in the current language through getString with an English fallback. The public functions
 * put the cause sentence first, then any place or whatWasNotDone text, then a paragraph break and
 * the "Technical detail: " line. shortenedForBox depends on that exact break-plus-prefix sequence
 * to find where the detail starts. changerText is shared by the write, template and database
 * wordings whenever a link is refused. placeText is appended only to database errors whose values
 * cannot be read.
 */
#include "app/FailureText.h"

#include "app/MlStringModule.h"
#include "fields/RowsSum.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace
{

// The break between the person's part and the technical detail. shortenedForBox searches for this
// sequence followed by the detail prefix, so the two must stay built from the same constant.
const QString paragraph = QStringLiteral("\r\n\r\n");

// Who could change a link the program does not follow, as the end of a sentence.
QString changerText(const WriteFailure& failure)
{
    // Each wording finishes a sentence the caller has begun ("... since %1"), so it starts in
    // lower case. Nobody, and any value not listed, leaves the switch and gets the general wording
    // below.
    switch (failure.changer) {
    case LinkChanger::LinkOwner:
        return getString(66180, QStringLiteral("another account, %1, owns the link and could change where it leads."))
            .arg(failure.account);
    case LinkChanger::FolderOwner:
        return getString(66181, QStringLiteral("another account, %1, owns the folder that holds the link and could "
                                               "change where it leads."))
            .arg(failure.account);
    case LinkChanger::GroupMembers:
        return getString(66182, QStringLiteral("the other members of the group %1 may write in the folder that holds "
                                               "the link and could change where it leads."))
            .arg(failure.group);
    case LinkChanger::AccessList:
        return getString(66185, QStringLiteral("the access list of the folder that holds the link lets further "
                                               "accounts write in it, and they could change where it leads."));
    case LinkChanger::AnyAccount:
        return getString(66183, QStringLiteral("every account of this PC may write in the folder that holds the link "
                                               "and could change where it leads."));
    case LinkChanger::Nobody:
        break;
    }
    return getString(66184, QStringLiteral("another account could change where it leads."));
}

// The write cause as a whole sentence. Other, and any cause not listed, ends up with the system's
// own reason; Unreadable also carries the system text, after its own words.
QString causeText(const WriteFailure& failure)
{
    switch (failure.cause) {
    case WriteCause::NoSpace:
        return getString(65811, QStringLiteral("There is no space left on the disk."));
    case WriteCause::ReadOnly:
        return getString(65812, QStringLiteral("The disk or folder is read-only."));
    case WriteCause::NoPermission:
        return getString(65813, QStringLiteral("This user has no permission to write there."));
    case WriteCause::Gone:
        return getString(65814, QStringLiteral("The folder was removed or cannot be reached."));
    case WriteCause::InTheWay:
        return getString(65893, QStringLiteral("Part of that path is a file where a folder should be, or a folder "
                                               "where the file should be."));
    // Nests changerText, so the sentence reads "... does not follow it, since another account, X,
    // owns the link ...".
    case WriteCause::LinkInTheWay:
        return getString(66140, QStringLiteral("A link stands where a folder of that path should be; the program does "
                                               "not follow it, since %1"))
            .arg(changerText(failure));
    case WriteCause::Unreadable:
        return getString(65816, QStringLiteral("The file to copy cannot be read: ")) + failure.systemText;
    // The multi-argument arg fills %1 with the account and %2 with the group in one pass, so a
    // name that itself contains "%2" is not substituted again.
    case WriteCause::StrangersFolder:
        return getString(66151, QStringLiteral("The folder belongs to another account, %1, and to the group %2, which "
                                               "is neither this user's own group nor the database's, so whatever is "
                                               "written there could be read by accounts outside the desk; nothing was "
                                               "written in it. Ask whoever looks after this PC to remove the folder or "
                                               "give it the desk's group."))
            .arg(failure.account, failure.group);
    case WriteCause::Other:
        break;
    }
    return getString(65815, QStringLiteral("The system gave this reason: ")) + failure.systemText;
}

// The database cause as one sentence. Other, and any cause not listed, falls through to the
// general "could not carry out the action".
QString causeText(const DbError& error)
{
    switch (error.cause()) {
    case DbError::Cause::DiskFull:
        return getString(65800, QStringLiteral("The disk that holds the database is full."));
    case DbError::Cause::ReadOnly:
        return getString(65801, QStringLiteral("The database file is read-only, or this user may not write to it."));
    case DbError::Cause::Removed:
        return getString(65802,
                         QStringLiteral("The database file was moved or removed while the program had it open."));
    case DbError::Cause::Busy:
        return getString(65803, QStringLiteral("Another PC has held the database locked for too long; try again "
                                               "in a moment."));
    case DbError::Cause::DiskError:
        return getString(65804, QStringLiteral("The database file could not be read or written: the disk or the "
                                               "network failed."));
    case DbError::Cause::CannotOpen:
        return getString(65805, QStringLiteral("The database file could not be opened: it was moved or removed, or "
                                               "its folder cannot be reached."));
    case DbError::Cause::Damaged:
        return getString(65806,
                         QStringLiteral("The database file is damaged, or it is not a database of this program."));
    case DbError::Cause::Unreadable:
        return getString(65880, QStringLiteral("A value stored in the database cannot be read as what it should be "
                                               "(a number, a date): it was damaged, or written by another program."));
    case DbError::Cause::KeyUnreadable:
        return getString(65996, QStringLiteral("The database's key file (qvdbkey in the program folder) cannot be "
                                               "read by this user."));
    case DbError::Cause::SideFileLink:
        // Splits the side file's path into its folder and its file name, and asks the folder why
        // it refuses that name. When the answer tells who could change the link, that goes into
        // the sentence; otherwise the vaguer wording below is used.
        if (const std::optional<WriteFailure> who = FileWrite::Folder(QFileInfo(error.file()).path())
                                                        .sideFileRefusal(QFileInfo(error.file()).fileName()))
            return getString(66587, QStringLiteral("A link stands beside the database where its working file %1 "
                                                   "belongs; the program does not follow it, since %2 Nothing is "
                                                   "written or read through it, so the database cannot be worked on "
                                                   "until it is removed: ask whoever looks after this PC to remove "
                                                   "it."))
                .arg(QDir::toNativeSeparators(error.file()), changerText(*who));
        // Used when sideFileRefusal gives no answer, for instance when the link is gone by the
        // time the message is built.
        return getString(66050, QStringLiteral("A link stands beside the database where its working file %1 belongs; "
                                               "another account may have put it there. Nothing is written or read "
                                               "through it, so the database cannot be worked on until it is removed: "
                                               "ask whoever looks after this PC to remove it."))
            .arg(QDir::toNativeSeparators(error.file()));
    case DbError::Cause::SideFileStranger:
        return getString(66152, QStringLiteral("A file %1 stands beside the database where its working file belongs, "
                                               "and it is neither this user's nor of the database's group; another "
                                               "account may have put it there. Nothing is written to it or read from "
                                               "it, so the database cannot be worked on until it is removed: ask "
                                               "whoever looks after this PC to remove it."))
            .arg(QDir::toNativeSeparators(error.file()));
    case DbError::Cause::NotReadable:
        return getString(66153, QStringLiteral("This user has no permission to read %1, so the database cannot be "
                                               "opened. Ask whoever looks after this PC to let the desk's group read "
                                               "and write it."))
            .arg(QDir::toNativeSeparators(error.file()));
    case DbError::Cause::FolderNotWritable:
        return getString(66154, QStringLiteral("This user has no permission to write in the database's folder %1, "
                                               "where the database keeps its working files while it saves. Ask "
                                               "whoever looks after this PC to let the desk's group write in that "
                                               "folder."))
            .arg(QDir::toNativeSeparators(error.file()));
    case DbError::Cause::Other:
        break;
    }
    return getString(65807, QStringLiteral("The database could not carry out the action."));
}

// Where values that cannot be read sit, after the cause: their column and
// table in the database's own names, and their rows when known. Several are
// the rows of a sum no number holds, told column by column.
QString placeText(const QList<DbError::Place>& places)
{
    // A single place is told in a sentence of its own. Without a key column only the column and
    // table are named; with one, the row's key is added as well.
    if (places.size() == 1) {
        const DbError::Place& place = places.front();
        if (place.keyColumn.isEmpty())
            return getString(66021, QStringLiteral("The value that cannot be read is column %1 of table %2."))
                .arg(place.column, place.table);
        return getString(66020, QStringLiteral("The value that cannot be read is column %1 of table %2, in the row "
                                               "whose %3 is %4."))
            .arg(place.column, place.table, place.keyColumn, place.key.toString());
    }
    // One entry per distinct table, column and key column. It keeps the first place seen as its
    // description and collects the row keys of every place that matches it.
    struct Column {
        DbError::Place place;
        QList<QVariant> keys;
    };
    QList<Column> columns;
    for (const DbError::Place& place : places) {
        auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& c) {
            return c.place.table == place.table && c.place.column == place.column &&
                   c.place.keyColumn == place.keyColumn;
        });
        // Appending at the end keeps the columns in the order they first appear among the places.
        if (it == columns.end())
            it = columns.insert(columns.end(), Column{place, {}});
        // A place without a key column adds no key, so such a column is told only as "column X of
        // table Y".
        if (!place.keyColumn.isEmpty())
            it->keys << place.key;
    }
    // A box stays readable however many rows make the sum.
    constexpr qsizetype namedAtMost = 10;
    QStringList told;
    for (Column& c : columns) {
        // Keys are sorted so the rows read in order: keys 12, 3, 7 become "3, 7, 12".
        std::sort(c.keys.begin(), c.keys.end(), [](const QVariant& a, const QVariant& b) {
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        });
        QStringList keys;
        // At most ten keys are named. With 13 keys, the ten smallest are listed and "and 3 more"
        // is added, from 13 − 10.
        for (const QVariant& key : c.keys.first(qMin(c.keys.size(), namedAtMost)))
            keys << key.toString();
        QString keyText = keys.join(QStringLiteral(", "));
        if (c.keys.size() > namedAtMost)
            keyText = getString(66544, QStringLiteral("%1 and %2 more")).arg(keyText).arg(c.keys.size() - namedAtMost);
        // The wording depends on the number of keys: none gives the column and table alone, one
        // names "the row", and several name "the rows whose ... is one of".
        if (c.keys.isEmpty())
            told << getString(66543, QStringLiteral("column %1 of table %2")).arg(c.place.column, c.place.table);
        else if (c.keys.size() == 1)
            told << getString(66542, QStringLiteral("column %1 of table %2, in the row whose %3 is %4"))
                        .arg(c.place.column, c.place.table, c.place.keyColumn, keyText);
        else
            told << getString(66541, QStringLiteral("column %1 of table %2, in the rows whose %3 is one of %4"))
                        .arg(c.place.column, c.place.table, c.place.keyColumn, keyText);
    }
    // The columns are joined with "; " into one sentence that also says their sum exceeds what any
    // number holds.
    return getString(66540, QStringLiteral("The values that cannot be read are %1 (together they come to more than "
                                           "any number holds)."))
        .arg(told.join(QStringLiteral("; ")));
}

} // namespace

// "Could not create <path>." then a blank line, then the cause sentence. There is no
// technical-detail line here; any system text is part of the cause.
QString writeFailureText(const WriteFailure& failure)
{
    return getString(1851, QStringLiteral("Could not create ")) + failure.path + QLatin1Char('.') + paragraph +
           causeText(failure);
}

// The checks run in this order: a refused link elsewhere on the path, the template itself being a
// link, read permission, and then damage.
QString templateFailureText(const QString& path, TemplateKind kind, const std::optional<WriteFailure>& linkRefused,
                            bool readDenied, const QString& detail)
{
    // A folder on the template's way that is such a link, or the template itself.
    if (linkRefused && linkRefused->path != path)
        return getString(66187, QStringLiteral("The template %1 cannot be opened. ")).arg(path) + causeText(*linkRefused);
    // Here the refusal names the template's own path, so the template file itself is the link.
    if (linkRefused)
        return getString(66141, QStringLiteral("The template %1 is a link; the program does not follow it, since %2"))
            .arg(path, changerText(*linkRefused));
    // Only the read-denied and unreadable endings carry the reader's detail. The two link endings
    // leave it out.
    if (readDenied)
        return getString(66186, QStringLiteral("This user has no permission to read the template %1.")).arg(path) +
               paragraph + technicalDetail(detail);
    // The wording is chosen by kind: Workbook says "not a workbook", and WordDocument says "not a
    // Word document".
    const QString text =
        kind == TemplateKind::Workbook
            ? getString(65980,
                        QStringLiteral("The template %1 cannot be read: it is damaged, or it is not a workbook."))
            : getString(65981, QStringLiteral("The template %1 cannot be read: it is damaged, or it is not a Word "
                                              "document."));
    return text.arg(path) + paragraph + technicalDetail(detail);
}

QString actionStoppedText()
{
    return getString(65808, QStringLiteral("The action was stopped, and whatever it had begun to change was undone."));
}

QString technicalDetail(const QString& text)
{
    return getString(65809, QStringLiteral("Technical detail: ")) + text;
}

// The marker is the break plus the prefix in the current language, so the text must have been
// built in that same language to be found. For "Cause.\r\n\r\nTechnical detail: " followed by 500
// characters, with a limit of 100, the result keeps everything up to the prefix and only 100
// characters of the detail. The result can therefore be longer than limit. Without the marker, the
// text is simply cut at limit.
QString shortenedForBox(const QString& text, qsizetype limit)
{
    const QString detail = paragraph + technicalDetail(QString());
    const qsizetype at = text.indexOf(detail);
    if (at < 0)
        return text.left(limit);
    // The position just past the prefix, so the cut falls only on the detail's own words.
    const qsizetype start = at + detail.size();
    return text.left(start) + text.mid(start).left(limit);
}

// The order is cause, then place, then whatWasNotDone, then the break and error.message() as the
// detail.
QString dbFailureText(const DbError& error, const QString& whatWasNotDone)
{
    QString text = causeText(error);
    // A sum no number can hold carries several places, and it is checked first. It is told column
    // by column, whatever its cause.
    if (const auto* sum = dynamic_cast<const ExactMoney::UnheldSum*>(&error))
        text += QLatin1Char(' ') + placeText(sum->places());
    else if (error.cause() == DbError::Cause::Unreadable && error.place())
        text += QLatin1Char(' ') + placeText({*error.place()});
    // An empty whatWasNotDone adds nothing, not even the separating space.
    if (!whatWasNotDone.isEmpty())
        text += QLatin1Char(' ') + whatWasNotDone;
    return text + paragraph + technicalDetail(error.message());
}
