// Money arithmetic at any size against exact fractions: the table
// exact_cases.txt, written by exact_cases.py with Python's fractions, holds
// sums, averages and rounded products of figures from 1e-300 to 1e300.
#include "fields/ExactMoney.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using D = ExactDecimal;

double number(const std::string& text)
{
    double x = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), x);
    EXPECT_TRUE(res.ec == std::errc() && res.ptr == text.data() + text.size()) << text;
    return x;
}

// The figure worked out equals the one expected, or both are out of range.
void expectResult(const std::string& expected, const std::function<double()>& work, const std::string& what)
{
    if (expected == "out") {
        EXPECT_THROW(work(), ExactMoney::OutOfRange) << what;
        return;
    }
    try {
        EXPECT_EQ(work(), number(expected)) << what;
    } catch (const ExactMoney::OutOfRange&) {
        ADD_FAILURE() << what << ": out of range, where " << expected << " was expected";
    }
}

ExactMoney::Sum sumOf(const std::vector<double>& rows)
{
    ExactMoney::Sum total;
    for (const double x : rows)
        total += x;
    return total;
}

// A cent beside figures that cancel is the whole of the sum, in every order.
TEST(ExactMoneyTest, LargeFiguresThatCancelLeaveTheCent)
{
    for (std::vector<double> rows : {std::vector<double>{0.01, 1e300, -1e300}, {0.01, 1e38, -1e38},
                                     {0.01, 1e39, -1e39}, {0.01, 1e-300, -1e300, 1e300, -1e-300}}) {
        std::sort(rows.begin(), rows.end());
        do {
            std::ostringstream order;
            for (const double x : rows)
                order << x << ' ';
            const ExactMoney::Sum total = sumOf(rows);
            EXPECT_EQ(total.value(), 0.01) << order.str();
            EXPECT_EQ(total.exact().centsOver(D::whole(1)), 0.01) << order.str();
            EXPECT_EQ(total.exact().over(D::whole(static_cast<long long>(rows.size()))), 0.01 / double(rows.size())) << order.str();
        } while (std::next_permutation(rows.begin(), rows.end()));
    }
    // A product past 128 bits keeps the digit that decides its rounding:
    // 0.125 less 10^-40 % lies just under a half cent.
    EXPECT_EQ(ExactMoney::less(0.125, 1e-40), 0.12);
    EXPECT_EQ(ExactMoney::less(0.135, 1e-40), 0.13);
    EXPECT_EQ(ExactMoney::includedPart(1e300, 1e-300), 0.01);  // over 100 + 10^-300
}

TEST(ExactMoneyTest, SumsAndRoundedProductsEqualExactFractions)
{
    std::ifstream table(DESKVEL_SOURCE_DIR "/tests/app/exact_cases.txt");
    ASSERT_TRUE(table) << "exact_cases.txt";
    int cases = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind;
        std::vector<std::string> expected;
        words >> kind;
        for (std::string w; words >> w && w != ":";)
            expected.push_back(w);
        std::vector<double> figures;
        for (std::string w; words >> w;)
            figures.push_back(number(w));
        ++cases;
        if (kind == "sum") {
            ASSERT_EQ(expected.size(), 3u) << line;
            // In the order written and the other way round.
            for (int pass = 0; pass < 2; ++pass) {
                const ExactMoney::Sum total = sumOf(figures);
                expectResult(expected[0], [&] { return total.value(); }, line);
                expectResult(expected[1], [&] { return total.exact().centsOver(D::whole(1)); }, line);
                expectResult(expected[2], [&] { return total.exact().over(D::whole(static_cast<long long>(figures.size()))); },
                             line);
                std::reverse(figures.begin(), figures.end());
            }
            continue;
        }
        ASSERT_EQ(expected.size(), 1u) << line;
        ASSERT_GE(figures.size(), 2u) << line;
        const double a = figures[0], p = figures[1];
        if (kind == "less")
            expectResult(expected[0], [&] { return ExactMoney::less(a, p); }, line);
        else if (kind == "included")
            expectResult(expected[0], [&] { return ExactMoney::includedPart(a, p); }, line);
        else if (kind == "ratio")
            expectResult(expected[0], [&] { return ExactMoney::ratio(a, p, figures.at(2)); }, line);
        else if (kind == "percent")
            expectResult(expected[0], [&] { return ExactMoney::percentOf(a, p); }, line);
        else if (kind == "times")
            expectResult(expected[0], [&] { return ExactMoney::times(a, p); }, line);
        else
            ADD_FAILURE() << "unknown kind: " << line;
    }
    EXPECT_EQ(cases, 600);
}

} // namespace
