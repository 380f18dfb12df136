/*
 * Recreates what a writer killed before its rename leaves behind. A real FileWrite::Replacement
 * makes its temporary file and removes it again when it goes; the file's name is found by
 * comparing folder listings taken before and during its life, and then a new file of that name is
 * written with the bytes.
 */
#include "support/KilledWrite.h"

#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

QString leaveKilledWrite(const QString& target, const QByteArray& bytes)
{
    const QDir folder = QFileInfo(target).dir();
    const auto hidden = [&folder] { return folder.entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const QStringList before = hidden();
    QString name;
    {
        // Its name as a real writer makes it; the writer goes, and its file with it.
        const FileWrite::Replacement writer(target);
        EXPECT_TRUE(writer.ok());
        for (const QString& entry : hidden())
            if (!before.contains(entry))
                name = entry;
    }
    EXPECT_FALSE(name.isEmpty()) << "no temporary file made for " << target.toStdString();
    const QString path = folder.filePath(name);
    QFile left(path);
    // NewOnly fails if the writer left its file in place, so the file checked afterwards is
    // certainly the one written here.
    EXPECT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
    left.write(bytes);
    return path;
}
