// Pictures of the program on the demo that scripts/run.sh starts (twelve
// rooms, two years of bookings around today), for the README:
//   deskvel-shots --out DIR [--rooms N] [--years Y] [--seed S]
// writes DIR/calendar.png (the main window as it opens) and
// DIR/booking-editor.png (the booking editor on a guest in the house, with
// payments and extras). Drawn offscreen unless QT_QPA_PLATFORM says otherwise.
#include "DemoData.h"

#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "bookings/ViewBooking.h"
#include "calendar/frmMain.h"
#include "platform/DbError.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"
#include "platform/Ui.h"
#include "startup/Wiring.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool savePicture(QWidget& window, const QString& path)
{
    window.show();
    QApplication::processEvents();
    if (window.grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
        return true;
    }
    std::fprintf(stderr, "deskvel-shots: could not write %s\n", qPrintable(path));
    return false;
}

// Nobody answers: the booking editor is drawn instead of run, anything else
// that asks is told on the terminal and cancelled.
class Camera : public UiBackend {
public:
    explicit Camera(QString folder) : m_folder(std::move(folder)) {}

    MsgAnswer messageBox(const QString& text, MsgButtons, MsgIcon, const QString& title) override
    {
        std::fprintf(stderr, "deskvel-shots: unexpected box \"%s\": %s\n", qPrintable(title), qPrintable(text));
        m_failed = true;
        return MsgAnswer::Cancel;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override
    {
        std::fprintf(stderr, "deskvel-shots: unexpected input box: %s\n", qPrintable(prompt));
        m_failed = true;
        return std::nullopt;
    }
    int runModal(QDialog& dialog) override
    {
        if (dialog.objectName() == QLatin1String("dlgDetails")) {
            dialog.resize(dialog.sizeHint().expandedTo(QSize(900, 640)));
            m_failed |= !savePicture(dialog, QDir(m_folder).filePath(QStringLiteral("booking-editor.png")));
            m_editorShown = true;
        } else {
            std::fprintf(stderr, "deskvel-shots: unexpected dialog %s\n", qPrintable(dialog.objectName()));
            m_failed = true;
        }
        return QDialog::Rejected;
    }

    bool failed() const { return m_failed; }
    bool editorShown() const { return m_editorShown; }

private:
    QString m_folder;
    bool m_failed = false;
    bool m_editorShown = false;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("out"), QStringLiteral("Folder the pictures go to."), QStringLiteral("DIR")});
    addDemoOptions(p, 12, 2);
    p.process(app);
    if (!p.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "deskvel-shots: --out DIR is required\n");
        return 2;
    }
    const QString out = QDir(p.value(QStringLiteral("out"))).absolutePath();
    QDir().mkpath(out);

    QTemporaryDir demo;
    DemoOptions o;
    readDemoOptions(p, o);
    Camera camera(out);
    Ui::setBackend(&camera);
    try {
        makeDemoFolder(demo.path(), o);
        ProgramFolder::set(demo.path());
        wireProgram();
        // The start-up's steps after the demo's database is open, without the service.
        frmMain main;
        main.setChooseDatabaseVisible(false);
        main.setDB(openDatabase(getDatabasePath(0)));
        if (!main.enterPassword())
            return 1;
        main.resize(1280, 760);
        main.initialise();
        if (!savePicture(main, QDir(out).filePath(QStringLiteral("calendar.png"))))
            return 1;

        qint32 room = 0, booking = 0;
        {
            const Recordset stay = main.DB().query(QStringLiteral(
                "select g.bbroomid, g.bbbookingid from guest g join extra e on e.bbguestid = g.bbguestid "
                "where g.checkinout = 'I' order by g.bbguestid limit 1"));
            if (stay.eof()) {
                std::fprintf(stderr, "deskvel-shots: no guest in the house with extras\n");
                return 1;
            }
            room = qint32(stay.getInt(QStringLiteral("bbroomid")));
            booking = qint32(stay.getInt(QStringLiteral("bbbookingid")));
        }
        ViewBooking().initialise(main, room, booking);
        main.endNicely();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "deskvel-shots: %s\n", e.what());
        return 1;
    }
    Ui::setBackend(nullptr);
    return camera.failed() || !camera.editorShown() ? 1 : 0;
}
