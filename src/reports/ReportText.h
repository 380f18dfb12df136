#pragma once

#include <QString>

// The clipboard text of a report, built line by line: fields separated by one
// tab, every line ended by CR LF, the last one too. Fields go in as they are,
// so a tab or line break inside one shifts or splits its line.
class ReportText {
public:
    // Ends line with CR LF (the caller's copy too) and appends it.
    void appendReportLine(QString& line);
    // Appends the fields joined by tabs as one line.
    void appendFields(const QStringList& fields);

    // Everything appended so far.
    const QString& used() const { return m_text; }
    // What goes on the clipboard: the text without blanks at its very start.
    QString clipboardText() const;

private:
    QString m_text;
};
