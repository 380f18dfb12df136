#pragma once

#include "app/RowAsRead.h"

#include <QHash>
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
    // Fills the lists again and chooses the two sources again where they are still listed.
    void refillKeeping(const QString& oldText, const QString& newText);
    void cmdReplace_Click();
    void auditRename(const QString& oldText, const QString& newText);

    AppContext* m_main = nullptr;
    dlgSourceCodeMT* m_window = nullptr;
    const QString m_kind = QStringLiteral("Source");
    QStringList m_sources;  // the combo entries point here by 1-based item data
    // By source of cboWrong: its desk bookings, as counted there, which a rename writes.
    QHash<QString, RowAsRead> m_counted;
};
