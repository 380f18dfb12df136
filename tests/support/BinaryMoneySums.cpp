#include "support/BinaryMoneySums.h"

#include <cmath>

#include <sqlcipher/sqlite3.h>

namespace {

// What SQLite's own sum() keeps: every value added as a double, and the
// whole numbers exactly while no REAL came and they fit 64 bits.
struct Adding {
    double real;
    sqlite3_int64 whole;
    sqlite3_int64 count;
    bool approximate;
    bool overflowed;
};

enum class Kind { Sum, Total, Avg };

void step(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    auto* s = static_cast<Adding*>(sqlite3_aggregate_context(ctx, int(sizeof(Adding))));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    ++s->count;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
        s->real += double(n);
        if (!s->approximate && !s->overflowed && __builtin_add_overflow(s->whole, n, &s->whole))
            s->overflowed = true;
        return;
    }
    const double x = sqlite3_value_double(argv[0]);
    if (std::isfinite(x) && x != std::trunc(x)) {
        sqlite3_result_error(ctx, BinaryMoneySums::refusal, -1);
        return;
    }
    s->real += x;
    s->approximate = true;
}

template <Kind kind> void finish(sqlite3_context* ctx)
{
    const auto* s = static_cast<const Adding*>(sqlite3_aggregate_context(ctx, 0));
    if (kind == Kind::Total)
        sqlite3_result_double(ctx, s ? s->real : 0.0);
    else if (!s || s->count == 0)
        sqlite3_result_null(ctx);
    else if (kind == Kind::Avg)
        sqlite3_result_double(ctx, s->real / double(s->count));
    else if (s->overflowed)
        sqlite3_result_error(ctx, "integer overflow", -1);
    else if (s->approximate)
        sqlite3_result_double(ctx, s->real);
    else
        sqlite3_result_int64(ctx, s->whole);
}

int guard(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "sum", 1, flags, nullptr, nullptr, step, finish<Kind::Sum>);
    sqlite3_create_function(db, "total", 1, flags, nullptr, nullptr, step, finish<Kind::Total>);
    sqlite3_create_function(db, "avg", 1, flags, nullptr, nullptr, step, finish<Kind::Avg>);
    return SQLITE_OK;
}

} // namespace

namespace BinaryMoneySums {

void guardEveryConnection()
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(guard));
}

} // namespace BinaryMoneySums
