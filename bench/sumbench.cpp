// Times exact running totals (ExactMoney::Sum, as a ledger's balance and
// exact_sum add) of a million amounts against their floor, the binary sum of
// the same doubles: ledger amounts of a few decimals, then the same with a
// figure of 10^300 that a later row cancels now and then, which carries the
// total past 128 bits until it does.
// deskvel-sumbench [--rows N] [--repeat R]
#include "BenchSupport.h"

#include "fields/ExactMoney.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>
#include <vector>

namespace {

std::vector<double> ledger(int rows, bool farApart)
{
    std::mt19937_64 random(58);
    std::uniform_int_distribution<int> cents(-1000000, 1000000);
    std::vector<double> amounts;
    amounts.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        if (farApart && i % 1000 == 0)
            amounts.push_back(1e300);
        else if (farApart && i % 1000 == 10)
            amounts.push_back(-1e300);
        else
            amounts.push_back(cents(random) / 100.0);
    }
    return amounts;
}

struct Timing {
    double exactMs;
    double floorMs;
};

Timing timeSums(const std::vector<double>& amounts, int repeat)
{
    std::vector<double> exact, floor;
    volatile double sink = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        ExactMoney::Sum total;
        for (const double x : amounts)
            total += x;
        sink = total.value();
        exact.push_back(BenchSupport::msSince(t));
        t.start();
        double binary = 0;
        for (const double x : amounts)
            binary += x;
        sink = binary;
        floor.push_back(BenchSupport::msSince(t));
    }
    (void)sink;
    return {BenchSupport::median(exact), BenchSupport::median(floor)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("rows"), QStringLiteral("Amounts added up."), QStringLiteral("N"),
                 QStringLiteral("1000000")});
    p.addOption({QStringLiteral("repeat"), QStringLiteral("Runs of each; the median counts."), QStringLiteral("R"),
                 QStringLiteral("9")});
    p.process(app);
    const int rows = p.value(QStringLiteral("rows")).toInt();
    const int repeat = std::max(1, p.value(QStringLiteral("repeat")).toInt());

    const struct {
        const char* name;
        bool farApart;
    } runs[] = {{"exact_sum", false}, {"exact_sum_far_apart", true}};
    for (const auto& run : runs) {
        const Timing t = timeSums(ledger(rows, run.farApart), repeat);
        std::printf("%s: %d amounts: exact %.2f ms, binary floor %.2f ms\n", run.name, rows, t.exactMs, t.floorMs);
        std::printf("ratio %s %.2f\n", run.name, t.exactMs / t.floorMs);
    }
    return 0;
}
