// Pictures of the day-note, check-in, colour and occupancy windows for a
// person to look at; runs only when DESKVEL_SHOTS names a folder.
#include "ToolsFixture.h"
#include "support/Screenshots.h"

#include "app/StatusLists.h"
#include "calendar/CalendarEvent.h"
#include "calendar/CheckInOut.h"
#include "calendar/ColourPicker.h"
#include "calendar/Occupancy.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

namespace
{

using ToolsScreenshotTest = ToolsTest;

TEST_F(ToolsScreenshotTest, CalendarToolWindows)
{
    SKIP_WITHOUT_SHOTS();
    addRoomType(1, 2);
    addRoomType(2, 4, QStringLiteral("2"));
    const QStringList names{QStringLiteral("101 Doble"), QStringLiteral("102 Doble"), QStringLiteral("103 Twin"),
                            QStringLiteral("201 Suite Ático"), QStringLiteral("Casita del Jardín")};
    for (int i = 0; i < names.size(); ++i)
        addRoom(i + 1, names.at(i), i == 4 ? 2 : 1, i + 1);
    // The context's room list is read only after all rooms exist.
    main.loadRoomList();
    const qint32 ana = addClient(QStringLiteral("Ángela"), QStringLiteral("Núñez García"), QStringLiteral("Sra."));
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Whitfield"), QStringLiteral("Mr"));
    // Two legs on one booking: room 1 for Ángela with 2 adults, room 2 for Tom with 1.
    addBooking(QDate(2024, 1, 15), 3, {{1, ana, 2}, {2, tom, 1}});
    addBooking(QDate(2024, 1, 15), 1, {{5, tom, 4}});
    addBooking(QDate(2024, 1, 3), 6, {{3, ana, 2}});
    // A booking with status U whose one leg has no client and no adults.
    addBooking(QDate(2024, 1, 20), 4, {{4, 0, 0}}, QStringLiteral("U"));
    const qint32 note = addNote(2, QDate(2024, 1, 18), QDate(2024, 1, 21), QStringLiteral("Feria de Invierno"));
    loadStatuses(db());
    EventData cached;
    // Asserting here keeps the edit window from being opened with an empty note.
    ASSERT_TRUE(cached.fetch(db(), note));

    // Each language gets the same five windows, pictures named with its suffix.
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        loadStatuses(db());
        const QString lang = QLatin1String(suffix);
        ScriptedUi ui;
        // Each expectModal is queued before the call that opens that window; returning Rejected
        // closes it without saving.
        ui.expectModal(QStringLiteral("dlgEvent"), [&](QDialog& d) {
            namedChild<QLineEdit>(d, "txtEvent")->setText(QStringLiteral("Congreso médico"));
            Screenshots::save(d, QStringLiteral("day-note-new-") + lang);
            return int(QDialog::Rejected);
        });
        CalendarEvent().initialise(main, QDate(2024, 1, 14), 1, nullptr);
        ui.expectModal(QStringLiteral("dlgEvent"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("day-note-edit-") + lang);
            return int(QDialog::Rejected);
        });
        CalendarEvent().initialise(main, QDate(2024, 1, 19), 2, &cached);

        ui.expectModal(QStringLiteral("dlgBookings"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("check-in-") + lang);
            return int(QDialog::Rejected);
        });
        CheckInOut().initialise(main, 1);

        ui.expectModal(QStringLiteral("dlgColourPicker"), [&](QDialog& d) {
            // The green slider is moved before the picture is taken.
            namedChild<QSlider>(d, "slGreen")->setValue(150);
            Screenshots::save(d, QStringLiteral("colour-picker-") + lang);
            return int(QDialog::Rejected);
        });
        ColourPicker().initialise(main);

        ui.expectModal(QStringLiteral("dlgOccupancy"), [&](QDialog& d) {
            // The calculation runs before the picture so the window shows figures.
            namedChild<QPushButton>(d, "cmdCalc")->click();
            Screenshots::save(d, QStringLiteral("occupancy-") + lang);
            return int(QDialog::Rejected);
        });
        Occupancy().initialise(main);
    }
}

} // namespace
