#pragma once

#include "platform/OoxmlPackage.h"

#include <QString>
#include <QStringList>

// A letter made from a .docx template: bookmarks get their text replaced and
// the result is saved under a new name. A replacement keeps the runs and
// paragraphs around the bookmark and the formatting of its first run; CR LF
// (or a lone CR or LF) becomes a line break, a tab a tab.
class DocxTemplate
{
public:
    DocxTemplate();
    ~DocxTemplate();

    bool open(const QString& path);
    const QString& errorText() const { return m_error; }
    // The template is a link another login could change: not read
    // (FileWrite::Folder); the refusal says who could change it.
    const std::optional<WriteFailure>& linkRefused() const { return m_package.linkRefused(); }
    // The template, or a folder on its way, is closed to this login.
    bool readDenied() const { return m_package.readDenied(); }

    // Bookmark names compare without regard to letter case, as in word processors.
    bool hasBookmark(const QString& name);
    QStringList bookmarkNames();
    // False when the letter has no such bookmark (nothing changes).
    bool setBookmark(const QString& name, const QString& text);
    // The text inside the bookmark; line breaks read as "\n", tabs as "\t".
    QString bookmarkText(const QString& name);
    // The text of the whole body, one paragraph per line.
    QString plainText();

    // Whole or not at all; false with writeFailure() saying what failed.
    bool save(const QString& path);
    const WriteFailure& writeFailure() const { return m_package.writeFailure(); }

private:
    QStringList storyParts() const;

    OoxmlPackage m_package;
    QString m_error;
};
