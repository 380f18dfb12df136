#include "app/StatusLists.h"

#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"

#include <QComboBox>
#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace
{

struct StatusTable {
    std::vector<Status> list;     // in orderby order
    QHash<QString, qint16> index; // code -> 1-based position
    QStringList notReadInFull;    // codes whose name id could not be read
};

StatusTable& statuses()
{
    static StatusTable t;
    return t;
}

qint16 positionOf(const QString& code)
{
    return statuses().index.value(code, 0);
}

} // namespace

void loadStatuses(Database& db)
{
    StatusTable& t = statuses();
    t = StatusTable{};
    Recordset rs = db.query(QStringLiteral("select * from status order by orderby"));
    for (qint16 position = 1; !rs.eof(); rs.moveNext(), ++position) {
        Status s;
        s.Status = rs.getText(QStringLiteral("status"));
        // A name id another program damaged counts 0, for which there is no
        // string: the stored name is shown, and the start names the status.
        ListCells cells(rs);
        s.Description = getString(cells.whole(QStringLiteral("languagecode")).value_or(0),
                                  rs.getText(QStringLiteral("Description")));
        // So does a colour part that is no number, or one no colour part holds
        // (70000): the calendar then shows black, and the colour picker mends it.
        ListCells colour(rs);
        for (const auto& [part, column] : {std::pair{&s.Red, QStringLiteral("Red")},
                                           std::pair{&s.Green, QStringLiteral("Green")},
                                           std::pair{&s.Blue, QStringLiteral("Blue")}}) {
            rs.getText(column);  // a Null part is refused, as a Null code is
            *part = colour.whole<qint16>(column).value_or(0);
        }
        s.coloursReadInFull = colour.readInFull();
        if (!cells.readInFull() || !s.coloursReadInFull)
            t.notReadInFull << s.Status;
        // Appended first: a refused duplicate still shows in the lists; only its code stays unknown.
        t.list.push_back(s);
        if (t.index.contains(s.Status))
            throw DbError(QStringLiteral("Duplicate status code: %1").arg(s.Status));
        t.index.insert(s.Status, position);
    }
}

QStringList statusesNotReadInFull()
{
    return statuses().notReadInFull;
}

Status getStatus(const QString& code)
{
    const qint16 position = positionOf(code);
    if (position == 0)
        throw std::out_of_range("Unknown status code: " + code.toStdString());
    return statuses().list.at(position - 1);
}

void fillStatusList(QComboBox* combo, const QString& code)
{
    combo->clear();
    for (const Status& s : statuses().list)
        combo->addItem(s.Description);
    combo->setCurrentIndex(positionOf(code) - 1);
}

QString getStatusCodeAt(qint16 position)
{
    return statuses().list.at(static_cast<std::size_t>(position)).Status;
}

void selectStatusInList(QComboBox* combo, const QString& code)
{
    combo->setCurrentIndex(positionOf(code) - 1);
}

void fillClientTypeList(QComboBox* combo, const QString& code)
{
    static const QString codes = QStringLiteral("ICTO");
    const int selected = code.size() == 1 ? std::max<int>(0, codes.indexOf(code)) : 0;
    combo->clear();
    combo->addItem(getString(2222, QStringLiteral("Individual")));
    combo->addItem(getString(2156, QStringLiteral("Company")));
    combo->addItem(getString(2223, QStringLiteral("Travel Agent")));
    combo->addItem(getString(2224, QStringLiteral("Tour Operator")));
    combo->setCurrentIndex(selected);
}

QString clientTypeCodeAt(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0 || index > 3)
        return {};
    return QStringLiteral("ICTO").mid(index, 1);
}

QString clientTypeName(const QString& code)
{
    if (code == QLatin1String("I"))
        return getString(2222, QStringLiteral("Individual"));
    if (code == getString(1946, QStringLiteral("C")))
        return getString(2156, QStringLiteral("Company"));
    if (code == getString(2225, QStringLiteral("T")))
        return getString(2223, QStringLiteral("Travel Agent"));
    if (code == getString(2226, QStringLiteral("O")))
        return getString(2224, QStringLiteral("Tour Operator"));
    return {};
}
