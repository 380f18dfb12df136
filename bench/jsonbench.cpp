// Times the JSON reader on a 10 MB service reply of thousands of records,
// against Qt's own JSON parser on the same text in the same run.
// deskvel-jsonbench [--mb N] [--repeat R]
#include "synch/JSON.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// A "pcsynch"-like reply: bookings, guests and clients as row objects with
// numbers, amounts, dates, flags and names (some with escaped accents).
QString makeReply(qsizetype targetChars)
{
    static const char* const names[] = {"Anna", "Ben", "Carla", "David", "Elena", "Frank", "Ib\\u00e1\\u00f1ez",
                                        "L\\u00f3pez", "Naidoo", "O'Neil", "Pablo", "Grace"};
    // The fixed seed makes every run build the same text, so figures from separate runs stay
    // comparable.
    std::mt19937 rng(7);
    // Both ends are included: pick(1, 12) can give 1 or 12.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QString t;
    // The extra room covers the last record, which can carry the text past the target.
    t.reserve(targetChars + 4096);
    t += QStringLiteral("{\"success\":true,\"synchcounter\":48213,\"data\":{\"booking\":[");
    int id = 1;
    // Whole records are added until the target is reached, so the reply ends up longer than
    // targetChars by up to one record plus the closing brackets.
    while (t.size() < targetChars) {
        // A comma goes before every record except the first.
        if (id > 1)
            t += QLatin1Char(',');
        // The arrival day is 1 to 20 and the departure day 21 to 28 of the same month, so todate
        // always falls after fromdate. The room number %9 appears both in the notes and as
        // bbroomid.
        t += QStringLiteral(
                 "{\"bookingid\":%1,\"bookingtype\":\"N\",\"bookingdate\":\"2024-%2-%3 10:%4:00\","
                 "\"fromdate\":\"2024-%2-%3\",\"todate\":\"2024-%2-%5\",\"status\":\"C\",\"madeby\":%6,"
                 "\"deposit\":%7.50,\"bbratesheetid\":1,\"agentcomm\":0,\"extbookingid\":null,"
                 "\"source\":\"WEB\",\"notes\":\"Late arrival, %8 \\/ room %9\",\"currencycode\":\"ZAR\","
                 "\"exchangerate\":1.0,\"guests\":[{\"guestid\":%10,\"bbroomid\":%9,\"noadults\":2,\"child1\":0,"
                 "\"child2\":%11,\"firstname\":\"%8\",\"surname\":\"%12\",\"checkinout\":\"\",\"vip\":false}]}")
                 .arg(id)
                 .arg(pick(1, 12), 2, 10, QLatin1Char('0'))
                 .arg(pick(1, 20), 2, 10, QLatin1Char('0'))
                 .arg(pick(0, 59), 2, 10, QLatin1Char('0'))
                 .arg(pick(21, 28), 2, 10, QLatin1Char('0'))
                 .arg(pick(1, 50000))
                 .arg(pick(100, 9000))
                 .arg(QLatin1String(names[pick(0, 11)]))
                 .arg(pick(1, 60))
                 .arg(id * 2)
                 .arg(pick(0, 2))
                 .arg(QLatin1String(names[pick(0, 11)]));
        ++id;
    }
    // Closes the booking array, the data object and the outer object.
    t += QStringLiteral("]}}");
    return t;
}

// Returns the fastest of repeat timed calls of f; the start of 1e300 ensures the first timing
// always replaces it.
template <typename F>
double bestMs(int repeat, F&& f)
{
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption mbOption(QStringLiteral("mb"), QStringLiteral("Reply size in MB."), QStringLiteral("N"),
                                QStringLiteral("10"));
    QCommandLineOption repeatOption(QStringLiteral("repeat"), QStringLiteral("Best of R runs."), QStringLiteral("R"),
                                    QStringLiteral("7"));
    parser.addOptions({mbOption, repeatOption});
    parser.process(app);
    // The size is taken in characters. Every character of the reply is ASCII, so the UTF-8 bytes
    // match this count. A value that is not a number gives 0, which leaves only the opening and
    // closing text.
    const qsizetype chars = parser.value(mbOption).toLongLong() * 1024 * 1024;
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    const QString text = makeReply(chars);
    const QByteArray utf8 = text.toUtf8();
    std::printf("reply: %lld characters\n", static_cast<long long>(text.size()));

    qsizetype records = 0;
    // Runs alternate, so both parsers meet the same state of the heap. Both
    // read the UTF-8 bytes, as a reply comes.
    double ours = 1e300, fromText = 1e300, qt = 1e300;
    for (int i = 0; i < repeat; ++i) {
        // Each parser is timed once per turn and keeps its own fastest; a Qt parse error is
        // printed on every turn it happens.
        qt = std::min(qt, bestMs(1, [&] {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
            if (error.error != QJsonParseError::NoError)
                std::printf("Qt reported: %s\n", qPrintable(error.errorString()));
        }));
        ours = std::min(ours, bestMs(1, [&] {
            const JsonValue v = parseJSON(utf8);
            // This chain follows the reply's shape from makeReply; records keeps the count from
            // the last turn.
            records =
                v.object()->value(QStringLiteral("data")).object()->value(QStringLiteral("booking")).array()->count();
        }));
        // Parses the QString form, which is encoded first, as the printed label says; its result
        // is not kept.
        fromText = std::min(fromText, bestMs(1, [&] { parseJSON(text); }));
    }
    // The reader's error text is checked once, after all turns, and cut to 200 characters; any
    // error ends the run with status 1.
    if (!jsonErrorText().isEmpty()) {
        std::printf("reader reported: %s\n", qPrintable(jsonErrorText().left(200)));
        return 1;
    }
    std::printf("records: %lld\n", static_cast<long long>(records));
    std::printf("parseJSON: %.1f ms (from the text in a QString, encoded first, %.1f ms)\n", ours, fromText);
    std::printf("QJsonDocument::fromJson: %.1f ms\n", qt);
    // A ratio above 1 means parseJSON was slower than Qt's parser.
    std::printf("ratio json_parse %.2f\n", ours / qt);
    return 0;
}
