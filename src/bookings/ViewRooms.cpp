/*
 * Shows a modal grid of one booking's legs, each with its room, its client's name and its adult
 * and child counts, and records which leg the person picks. initialise reads the legs in room
 * display order and then by leg key, fills the grid and runs the window. choose, wired to both
 * cell moves and double clicks, stores the leg key kept in a row's first cell; a double click also
 * closes the window. The choice stays 0 when the booking has no legs or nothing is picked.
 */
#include "bookings/ViewRooms.h"

#include "app/AppContext.h"
#include "app/ChildPolicy.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "bookings/dlgViewRooms.h"
#include "fields/qvLib.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/Room.h"

#include <QPushButton>
#include <QTableWidget>

void ViewRooms::initialise(AppContext& main, qint32 BBBookingID)
{
    // Reset first, so an early return for a booking without legs also reports no choice.
    m_selectedLeg = 0;
    ChildPolicy policy;
    policy.fetchChildPolicy(main.DB());
    Recordset rs = main.DB().query(
        QStringLiteral("select guest.*, room.roomname, client.title, client.firstname, client.surname, client.company "
                       "from guest join room on guest.bbroomid = room.bbroomid join client on guest.bbclientid = "
                       "client.bbclientid where guest.bbbookingid = ? order by %1, guest.bbguestid")
            .arg(Room::placedOrderSql(QStringLiteral("room.orderby"))),
        {BBBookingID});
    // The editor showed the booking: without a room now, it was cancelled on another PC.
    if (rs.eof()) {
        showChangedElsewhere();
        return;
    }
    dlgViewRooms window;
    QTableWidget& grid = *window.gdRooms;
    // Headings are set through one function so that a language change can redo them with the same
    // policy captions.
    auto headings = [&] {
        grid.setHorizontalHeaderLabels({QString(), getString(1711, QStringLiteral("Room")),
                                        getString(1576, QStringLiteral("Guest")),
                                        getString(1789, QStringLiteral("Adults")), policy.AgeCategory1,
                                        policy.AgeCategory2});
    };
    headings();
    connectGuarded(&window, &dlgViewRooms::languageChanged, &window, headings);
    grid.setColumnWidth(1, 133);
    grid.setColumnWidth(2, 200);
    for (int c : {3, 4, 5})
        grid.setColumnWidth(c, 48);
    // A child age category whose age is 0 or less hides its column; the counts are still filled in
    // the hidden cells.
    grid.setColumnHidden(4, policy.ChildAge1 <= 0);
    grid.setColumnHidden(5, policy.ChildAge2 <= 0);
    for (int row = 0; !rs.eof(); rs.moveNext(), ++row) {
        grid.insertRow(row);
        const QStringList cells = {
            fieldText(rs, QStringLiteral("bbroomid")),
            fieldText(rs, QStringLiteral("roomname")),
            formatClientName(fieldText(rs, QStringLiteral("title")), fieldText(rs, QStringLiteral("firstname")),
                             fieldText(rs, QStringLiteral("surname")), fieldText(rs, QStringLiteral("company"))),
            fieldText(rs, QStringLiteral("noadults")),
            fieldText(rs, QStringLiteral("child1")),
            fieldText(rs, QStringLiteral("child2"))};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 3 to 5 hold counts and are centred; room key, room name and guest name are
            // left aligned.
            item->setTextAlignment(c >= 3 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            grid.setItem(row, c, item);
        }
        // The leg read with its room in this one row: the editor opens it by
        // its key, as another PC may have moved the legs between rooms since.
        grid.item(row, 0)->setData(Qt::UserRole, rs.getInt(QStringLiteral("bbguestid")));
    }
    // The first argument of currentCellChanged is the new current row; choose ignores -1, which
    // means there is no current cell.
    connectGuarded(&grid, &QTableWidget::currentCellChanged, &window,
                   [this, &grid](int row) { choose(grid, row); });
    connectGuarded(&grid, &QTableWidget::cellDoubleClicked, &window, [this, &grid, &window](int row) {
        choose(grid, row);
        window.accept();
    });
    connectGuarded(window.cmdExit, &QPushButton::clicked, &window, [&window] { window.accept(); });
    // Filling the grid moved the current cell: nothing is chosen yet.
    m_selectedLeg = 0;
    Ui::runModal(window);
}

void ViewRooms::choose(const QTableWidget& grid, int row)
{
    // A negative row, or a row without a first-column item, keeps the previous choice.
    if (row < 0 || !grid.item(row, 0))
        return;
    m_selectedLeg = grid.item(row, 0)->data(Qt::UserRole).toInt();
}
