#include "platform/ExactAggregates.h"

#include "platform/DbError.h"
#include "platform/ExactDecimal.h"

#include <cstring>
#include <memory>
#include <new>

#include <sqlcipher/sqlite3.h>

namespace {

// The messages an exact aggregate fails its statement with.
constexpr const char* outOfRangeMessage = "exact aggregate: amount out of range";
constexpr const char* noNumberMessage = "exact aggregate: a value that is no number";

struct State {
    ExactTotal total;
    sqlite3_int64 count = 0;
};

// SQLite keeps a zeroed block per group until the final call; the state is
// made in it at the first row, aligned by hand since the block is aligned
// for 8 bytes only.
State* stateOf(sqlite3_context* ctx, bool create)
{
    struct Slot {
        bool made;
        unsigned char bytes[sizeof(State) + alignof(State)];
    };
    auto* slot = static_cast<Slot*>(sqlite3_aggregate_context(ctx, create ? int(sizeof(Slot)) : 0));
    if (!slot || (!slot->made && !create))
        return nullptr;
    void* at = slot->bytes;
    std::size_t space = sizeof slot->bytes;
    std::align(alignof(State), sizeof(State), at, space);
    if (!slot->made) {
        slot->made = true;
        return new (at) State();
    }
    return std::launder(static_cast<State*>(at));
}

void step(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return;
    State* s = stateOf(ctx, true);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        s->total += ExactDecimal::whole(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        s->total += sqlite3_value_double(v);
        break;
    default:
        // Text that is no number, or bytes: never counted as 0.
        sqlite3_result_error(ctx, noNumberMessage, -1);
        return;
    }
    ++s->count;
}

template <bool average> void finish(sqlite3_context* ctx)
{
    State* s = stateOf(ctx, false);
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    bool failed = false;
    double result = 0;
    try {
        result = average ? s->total.exact().over(ExactDecimal::whole(s->count)) : s->total.value();
    } catch (const ExactDecimal::OutOfRange&) {
        failed = true;
    }
    s->~State();
    if (failed)
        sqlite3_result_error(ctx, outOfRangeMessage, -1);
    else
        sqlite3_result_double(ctx, result);
}

} // namespace

namespace ExactAggregates {

void registerOn(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "exact_sum", 1, flags, nullptr, nullptr, step, finish<false>);
    sqlite3_create_function(db, "exact_avg", 1, flags, nullptr, nullptr, step, finish<true>);
}

void rethrowOwnFailure(sqlite3* db, const QString& sql)
{
    if (std::strcmp(sqlite3_errmsg(db), outOfRangeMessage) == 0)
        throw ExactDecimal::OutOfRange();
    if (std::strcmp(sqlite3_errmsg(db), noNumberMessage) == 0)
        throw DbError::unreadable(QStringLiteral("An amount added up is no number in (%1)").arg(sql));
}

QString readableNumber(const QString& column)
{
    // 9e999 is read as infinity, which no finite value reaches.
    return QStringLiteral("(case when typeof(%1) in ('integer', 'real') and %1 > -9e999 and %1 < 9e999 then %1 end)")
        .arg(column);
}

QString listedSum(const QString& column)
{
    return QStringLiteral("(case when count(%1) > count(%2) then null else ifnull(exact_sum(%2), 0) end)")
        .arg(column, readableNumber(column));
}

} // namespace ExactAggregates
