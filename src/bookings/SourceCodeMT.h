#pragma once

#include <QString>
#include <QStringList>

class AppContext;
class dlgSourceCodeMT;

// Renames one booking source to another on every desk booking (type "P");
// bookings from the online service and from a cell phone keep theirs.
class SourceCodeMT {
public:
    void initialise(AppContext& main);

private:
    void fillSources();
    void cmdReplace_Click();
    void auditRename(const QString& oldText, const QString& newText);

    AppContext* m_main = nullptr;
    dlgSourceCodeMT* m_window = nullptr;
    const QString m_kind = QStringLiteral("Source");
    QStringList m_sources;  // the combo entries point here by 1-based item data
};
