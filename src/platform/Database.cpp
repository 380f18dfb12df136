#include "platform/Database.h"

#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/ExactAggregates.h"
#include "platform/FileWrite.h"
#include "platform/Recordset.h"
#include "platform/SharedFolder.h"
#include "platform/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaType>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include <sqlcipher/sqlite3.h>

namespace {

QString textArg(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool isAscii(const void* p, int n)
{
    const auto* s = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

int nocaseCompare(void*, int n1, const void* s1, int n2, const void* s2)
{
    if (isAscii(s1, n1) && isAscii(s2, n2)) {
        const int n = std::min(n1, n2);
        const int r = sqlite3_strnicmp(static_cast<const char*>(s1), static_cast<const char*>(s2), n);
        return r != 0 ? r : n1 - n2;
    }
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    return a.compare(b, Qt::CaseInsensitive);
}

void lowerFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QByteArray r = textArg(argv[0]).toLower().toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

void upperFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QByteArray r = textArg(argv[0]).toUpper().toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// "%" any run, "_" one character, optional escape character; letter case ignored.
bool likeMatch(const QString& p, qsizetype pi, const QString& s, qsizetype si, QChar esc)
{
    while (pi < p.size()) {
        QChar c = p[pi];
        if (c == esc && !esc.isNull() && pi + 1 < p.size()) {
            if (si >= s.size() || p[pi + 1].toCaseFolded() != s[si].toCaseFolded())
                return false;
            pi += 2;
            ++si;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (pi < p.size() && p[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            for (qsizetype k = si; k <= s.size(); ++k)
                if (likeMatch(p, pi, s, k, esc))
                    return true;
            return false;
        }
        if (si >= s.size())
            return false;
        if (c != QLatin1Char('_') && c.toCaseFolded() != s[si].toCaseFolded())
            return false;
        ++pi;
        ++si;
    }
    return si == s.size();
}

void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar esc;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(textArg(argv[0]), 0, textArg(argv[1]), 0, esc) ? 1 : 0);
}

void registerFunctions(sqlite3* db)
{
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, nocaseCompare);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFunc, nullptr, nullptr);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFunc, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunc, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunc, nullptr, nullptr);
    registerListedWhole(db);
    ExactAggregates::registerOn(db);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (v.isNull() && v.typeId() != QMetaType::QString) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        break;
    // The kinds most values are, read straight from the variant.
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(v.constData()));
        break;
    case QMetaType::Int:
        sqlite3_bind_int64(stmt, index, *static_cast<const int*>(v.constData()));
        break;
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, *static_cast<const double*>(v.constData()));
        break;
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case QMetaType::QDate: {
        const QByteArray t = DbDate::toText(v.toDate()).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = DbDate::toText(v.toDateTime()).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        // Short ASCII text, most of what is bound, goes through the stack;
        // SQLite copies it either way.
        const QString& text = *static_cast<const QString*>(v.constData());
        char buffer[256];
        qsizetype n = 0;
        if (text.size() <= qsizetype(sizeof buffer)) {
            for (const QChar c : text) {
                if (c.unicode() >= 0x80)
                    break;
                buffer[n++] = char(c.unicode());
            }
        }
        if (n == text.size()) {
            sqlite3_bind_text(stmt, index, buffer, int(n), SQLITE_TRANSIENT);
            break;
        }
        const QByteArray t = text.toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // A null QString binds as the empty text: the tables hold '' for "nothing entered".
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

void applyKey(sqlite3* db, const QByteArray& key)
{
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), key.size());
}

// The journal mode of the connection's main database: "wal" once it has read
// a file switched to WAL.
QByteArray journalMode(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray mode;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    sqlite3_finalize(stmt);
    return mode;
}

// Writes the bytes of source's main database file into the new file, read
// through the connection's own handle on it; false when that fails (the
// replacement says why). Under a read transaction in a rollback journal mode
// the file holds exactly the last committed state: no other connection can
// write to it before that ends. The bytes stay as they are, so a keyed file's
// copy has the same key and costs no decryption.
bool copyFileBytes(sqlite3* source, FileWrite::Replacement& copy)
{
    const auto unreadable = [&copy] {
        copy.fail({{}, WriteCause::Unreadable, QStringLiteral("cannot read the database file")});
        return false;
    };
    sqlite3_file* live = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &live) != SQLITE_OK || !live ||
        !live->pMethods || live->pMethods->xFileSize(live, &size) != SQLITE_OK)
        return unreadable();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size && copy.ok(); at += chunk.size()) {
        const int n = int(std::min<sqlite3_int64>(chunk.size(), size - at));
        if (live->pMethods->xRead(live, chunk.data(), n, at) != SQLITE_OK)
            return unreadable();
        copy.write(chunk.constData(), n);
    }
    return copy.ok();
}

// Writes every page of source's main database into the new file, keyed with
// key, through SQLite's online backup; false when that fails (the replacement
// says why). SQLite opens a file only by its name, and the replacement's file
// may stand in a folder other accounts can write to, where that name could be
// made a link to another file between its making and SQLite's open: the
// pages go into a scratch file in a folder of this user's alone, on the disk
// (a copy of a large database may not fit a temporary folder kept in memory),
// whose bytes then go into the new file through the replacement's own handle,
// as the byte copy's do. The scratch file is locked while it lives, so a copy
// cut short by a kill is taken away by the next backup.
bool copyPages(sqlite3* source, FileWrite::Replacement& target, const QByteArray& key)
{
    const FileWrite::ScratchFile scratch(QStringLiteral("copy.db"));
    if (!scratch.ok()) {
        target.fail(*scratch.failure());
        return false;
    }
    const QString& path = scratch.path();
    const auto failed = [&target, &path](int code, const QString& text) {
        // A full disk is the scratch folder's.
        const bool full = DbError::causeOf(code) == DbError::Cause::DiskFull;
        target.fail({full ? QFileInfo(path).path() : QString(), full ? WriteCause::NoSpace : WriteCause::Other, text});
        return false;
    };
    {
        sqlite3* copy = nullptr;
        const int opened = sqlite3_open_v2(path.toUtf8().constData(), &copy,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeCopy(copy, sqlite3_close_v2);
        if (!copy)
            return failed(SQLITE_NOMEM, QStringLiteral("out of memory"));
        const auto reason = [copy, &failed] {
            return failed(sqlite3_extended_errcode(copy), QString::fromUtf8(sqlite3_errmsg(copy)));
        };
        if (opened != SQLITE_OK)
            return reason();
        applyKey(copy, key);
        // A copy that fails is thrown away whole: it needs no journal of its
        // own and no flush per page.
        if (sqlite3_exec(copy, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return reason();
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        if (!backup)
            return reason();
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE)
            return failed(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
        if (finished != SQLITE_OK)
            return reason();
        // The pages of a WAL file come marked so, and such a copy would need two
        // more files beside it to be read: made an ordinary file again.
        if (sqlite3_exec(copy, "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode = DELETE", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            return reason();
    }
    QFile pages(path);
    if (!pages.open(QIODevice::ReadOnly))
        return failed(SQLITE_IOERR, pages.errorString());
    while (target.ok() && !pages.atEnd()) {
        const QByteArray chunk = pages.read(1 << 20);
        if (chunk.isEmpty())
            return failed(SQLITE_IOERR, pages.errorString());
        target.write(chunk);
    }
    // Flushed once, with the rest of the new file, before it takes the target's name.
    return target.ok();
}

// The system's open() as the engine calls it, and the one the engine is
// given in its place: its working files beside a database (its rollback
// journal, a WAL file and its index) are never opened through a link, which
// in a folder another account may write could be that account's, put there
// between a check and the open; the open then fails, and the failure is told
// by its cause (DbError::linkBeside).
using SystemOpen = int (*)(const char*, int, int);
SystemOpen g_systemOpen = nullptr;

int openNoLinkBeside(const char* path, int flags, int mode)
{
    const std::string_view name(path);
    std::string_view database;
    for (const std::string_view suffix : {"-journal", "-wal", "-shm"})
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            database = name.substr(0, name.size() - suffix.size());
    if (database.empty())
        return g_systemOpen(path, flags, mode);
    const int fd = g_systemOpen(path, flags | O_NOFOLLOW, mode);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0)
        return fd;
    // A second name of another file (a hard link another login made in the
    // folder) would take the pages of a save into that file as a link would.
    if (DbError::isLinkBeside(opened)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    // Nor is another account's file used, that is outside the database's
    // group (DbError::strangerBeside): it would be handed the pages of a
    // save, or have its own rolled into the database.
    if (DbError::isStrangers(opened.st_uid, opened.st_gid, QByteArray(database.data(), qsizetype(database.size())))) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

void guardWorkingFiles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return;
        g_systemOpen = reinterpret_cast<SystemOpen>(vfs->xGetSystemCall(vfs, "open"));
        if (g_systemOpen)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openNoLinkBeside));
    });
}

// Savepoint names are numbered anew for every guard: their statements never repeat.
bool worthCaching(const QString& sql)
{
    return !sql.startsWith(QLatin1String("SAVEPOINT"), Qt::CaseInsensitive) &&
           !sql.startsWith(QLatin1String("RELEASE"), Qt::CaseInsensitive);
}

} // namespace

// A statement handed out is busy until its last holder lets go; then it is
// reset and its bindings cleared, so the next use starts clean. A statement
// asked for again while busy (a query run inside the loop over its own rows)
// is prepared apart and finalized after use.
struct Database::StatementCache {
    static constexpr qsizetype capacity = 128;
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
        quint64 lastUse = 0;
    };
    QHash<QString, Entry> entries;
    quint64 uses = 0;
    bool closed = false;

    void release(const QString& sql, sqlite3_stmt* stmt)
    {
        const auto it = entries.find(sql);
        if (closed || it == entries.end() || it->stmt != stmt) {
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        it->busy = false;
    }

    // Room for one more: the idle statement used longest ago goes. False when all are busy.
    bool makeRoom()
    {
        if (entries.size() < capacity)
            return true;
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (!it->busy && (oldest == entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest == entries.end())
            return false;
        sqlite3_finalize(oldest->stmt);
        entries.erase(oldest);
        return true;
    }

    // The deleter of a statement handed out from the cache.
    struct Release {
        std::shared_ptr<StatementCache> cache;
        QString sql;
        void operator()(sqlite3_stmt* stmt) const { cache->release(sql, stmt); }
    };

    // Statements still held are finalized by their holders.
    void close()
    {
        closed = true;
        for (const Entry& e : std::as_const(entries))
            if (!e.busy)
                sqlite3_finalize(e.stmt);
        entries.clear();
    }
};

namespace {

// Every open connection of the process, for anyHoldsLock.
struct Connections {
    std::mutex mutex;
    std::unordered_set<const Database*> open;
};

Connections& connections()
{
    static Connections c;
    return c;
}

} // namespace

Database::Database(sqlite3* db, QString path, QByteArray key)
    : m_db(db), m_path(std::move(path)), m_key(std::move(key)), m_statements(std::make_shared<StatementCache>())
{
    Connections& c = connections();
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.open.insert(this);
    static quint64 lastSerial = 0;
    m_serial = ++lastSerial;
}

Database::~Database()
{
    {
        Connections& c = connections();
        const std::lock_guard<std::mutex> lock(c.mutex);
        c.open.erase(this);
    }
    m_statements->close();
    // Statements a Recordset still holds keep the connection until they go.
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Database> Database::openWith(const QString& path, const QByteArray& key, int flags)
{
    guardWorkingFiles();
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time: SQLite's own lock around
    // every call on it would only cost time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (!db)
            throw DbError(QStringLiteral("Cannot open %1: out of memory").arg(path));
        const QString detail = QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        DbError error = DbError::fromConnection(db, detail);
        sqlite3_close_v2(db);
        // A connection that never opened names no file to look at.
        if (error.cause() == DbError::Cause::CannotOpen)
            if (std::optional<DbError> denied = DbError::missingPermission(path, detail))
                error = *denied;
        throw error;
    }
    applyKey(db, key);
    // Another PC may be writing to the file this moment: the first read waits
    // for it like every later statement.
    sqlite3_busy_timeout(db, 5000);
    // A wrong key or a file that is not a database only shows on the first read.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const DbError error =
            DbError::fromConnection(
                db, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close_v2(db);
        throw error;
    }
    // Read pages stay decrypted for as long as no other connection writes. The
    // default of 2 MB is less than the calendar reads over a few weeks of a
    // large diary, so moving back and forth read and decrypted them again.
    sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    registerFunctions(db);
    // What this login then finds in a shared folder may be of the database's group.
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) == 0)
        SharedFolder::addDatabaseGroup(file.st_gid);
    return std::unique_ptr<Database>(new Database(db, path, key));
}

std::unique_ptr<Database> Database::open(const QString& path, const QByteArray& key)
{
    if (!QFile::exists(path)) {
        const QString detail = QStringLiteral("Cannot open %1: no such file").arg(path);
        // There, but in a folder this login may not enter.
        if (std::optional<DbError> denied = DbError::missingPermission(path, detail))
            throw *denied;
        throw DbError(detail, DbError::Cause::CannotOpen);
    }
    // SQLite would wait for ever on the first read of a pipe put under the
    // name in a folder others may write to.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Cannot open %1: not a regular file").arg(path), DbError::Cause::CannotOpen);
    return openWith(path, key, SQLITE_OPEN_READWRITE);
}

std::unique_ptr<Database> Database::create(const QString& path, const QByteArray& key)
{
    QFile::remove(path);
    // Made empty here, as every file of the program the desk group's whatever
    // the umask: SQLite would make it 0644 less the umask, which the group
    // could not write. SQLite's side files take its mode. Not made here (no
    // folder), SQLite's open tells why.
    FileWrite::claim(path, FileWrite::Access::Shared, nullptr);
    return openWith(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Database::fail(const QString& sql) const
{
    ExactAggregates::rethrowOwnFailure(m_db, sql);
    throw DbError::fromConnection(m_db, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql));
}

std::shared_ptr<sqlite3_stmt> Database::prepare(const QString& sql, const Params& params)
{
    if (m_hook)
        m_hook(sql);
    std::shared_ptr<sqlite3_stmt> stmt = statementFor(sql);
    bindAll(stmt.get(), sql, params);
    return stmt;
}

void Database::bindAll(sqlite3_stmt* stmt, const QString& sql, const Params& params) const
{
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        throw DbError(QStringLiteral("%1 parameters given for (%2)").arg(params.size()).arg(sql));
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params[i]);
}

void Database::runToEnd(sqlite3_stmt* stmt, const QString& sql) const
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql);
}

std::shared_ptr<sqlite3_stmt> Database::statementFor(const QString& sql)
{
    StatementCache& cache = *m_statements;
    const auto found = cache.entries.find(sql);
    if (found != cache.entries.end() && !found->busy) {
        found->busy = true;
        found->lastUse = ++cache.uses;
        return std::shared_ptr<sqlite3_stmt>(found->stmt, StatementCache::Release{m_statements, sql});
    }
    const bool keep = found == cache.entries.end() && worthCaching(sql);
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(sql);
    // Text without a statement (blanks, a comment) prepares to nothing.
    if (!keep || !raw || !cache.makeRoom())
        return std::shared_ptr<sqlite3_stmt>(raw, sqlite3_finalize);
    cache.entries.insert(sql, {raw, true, ++cache.uses});
    return std::shared_ptr<sqlite3_stmt>(raw, StatementCache::Release{m_statements, sql});
}

void Database::execute(const QString& sql, const Params& params)
{
    if (m_hook)
        m_hook(sql);
    StatementCache& cache = *m_statements;
    const auto found = cache.entries.find(sql);
    if (found == cache.entries.end() || found->busy) {
        const std::shared_ptr<sqlite3_stmt> stmt = statementFor(sql);
        bindAll(stmt.get(), sql, params);
        runToEnd(stmt.get(), sql);
        return;
    }
    // An idle statement from the cache runs in place: nobody holds it after
    // this, so it is idle again, reset and cleared, as soon as it has run.
    StatementCache::Entry& entry = *found;
    entry.busy = true;
    entry.lastUse = ++cache.uses;
    struct Idle {
        StatementCache::Entry& entry;
        ~Idle()
        {
            sqlite3_reset(entry.stmt);
            sqlite3_clear_bindings(entry.stmt);
            entry.busy = false;
        }
    } idle{entry};
    bindAll(entry.stmt, sql, params);
    runToEnd(entry.stmt, sql);
}

Recordset Database::query(const QString& sql, const Params& params)
{
    return Recordset(prepare(sql, params), sql);
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    Recordset rs = query(sql, params);
    return rs.eof() ? QVariant() : rs.value(0);
}

void Database::executeScript(const QString& script)
{
    if (m_hook)
        m_hook(script);
    char* err = nullptr;
    if (sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "script failed");
        sqlite3_free(err);
        throw DbError::fromConnection(m_db, msg);
    }
}

void Database::onRollback(std::function<void()> fn)
{
    if (m_savepointDepth > 0)
        m_rollbackActions.push_back(std::move(fn));
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

Database::ContentVersion Database::contentVersion()
{
    // data_version moves only with other connections' commits; this one's own writes are counted apart.
    return {m_serial, scalar(QStringLiteral("pragma data_version")).toLongLong(), sqlite3_total_changes(m_db)};
}

QString Database::folderOpenToOthers() const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    struct stat seen {};
    if (m_path.isEmpty() || m_path == QLatin1String(":memory:") ||
        ::stat(QFile::encodeName(folder).constData(), &seen) != 0 || !S_ISDIR(seen.st_mode) ||
        (seen.st_mode & S_IWOTH) == 0)
        return {};
    return QDir::toNativeSeparators(folder);
}

bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

bool Database::holdsLock() const
{
    if (inTransaction())
        return true;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt))
            return true;
    return false;
}

bool Database::anyHoldsLock()
{
    Connections& c = connections();
    const std::lock_guard<std::mutex> lock(c.mutex);
    for (const Database* db : c.open)
        if (db->holdsLock())
            return true;
    return false;
}

void Database::backupTo(const QString& targetPath) const
{
    const QFileInfo target(targetPath);
    backupTo(FileWrite::Folder(target.path()), target.fileName());
}

void Database::backupTo(const FileWrite::Folder& folder, const QString& name) const
{
    const QString targetPath = folder.filePath(name);
    // Pages written by a transaction still open here would be copied with the rest.
    if (!sqlite3_get_autocommit(m_db))
        throw DbError(QStringLiteral("Cannot back up to %1 while a transaction is open").arg(targetPath));
    // A read transaction: another PC's commit waits until the copy is made (a
    // journal left by a crash is rolled back by the first read).
    if (sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const DbError error = DbError::fromConnection(
            m_db, QStringLiteral("Cannot back up to %1: %2").arg(targetPath, QString::fromUtf8(sqlite3_errmsg(m_db))));
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw error;
    }
    // The live file is read only through this connection: another handle on
    // it would, when closed, drop every lock this process holds on the file,
    // other connections' write locks included. In WAL mode (another tool may
    // switch a file to it) committed pages also wait in a second file and move
    // into the first while the copy is read: there the pages are copied
    // through SQLite's online backup, all in one step.
    // A page copy cut short by a kill is taken away now, whatever this copy's way.
    FileWrite::clearScratch();
    FileWrite::Replacement copy(folder, name);
    // A copy is no wider open than the database it copies.
    copy.noWiderThan(m_path);
    if (copy.ok()) {
        if (journalMode(m_db) == "wal")
            copyPages(m_db, copy, m_key);
        else
            copyFileBytes(m_db, copy);
    }
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    // Flushed once, then in one step: the target is either the earlier copy or the new one.
    if (!copy.commit())
        throw WriteFailed(*copy.failure());
}

Transaction::Transaction(Database& db) : Transaction(db, Lock::Deferred) {}

Transaction::Transaction(Database& db, Lock lock) : m_db(db)
{
    if (m_db.m_savepointDepth == 0) {
        // Refused with its cause before anything is written, rather than
        // failing on the first page the engine cannot put in its journal.
        if (lock == Lock::Write && !m_db.m_path.isEmpty()) {
            const QString link = DbError::linkBeside(m_db.m_path);
            if (!link.isEmpty())
                throw DbError::sideFileLink(link);
            const QString stranger = DbError::strangerBeside(m_db.m_path);
            if (!stranger.isEmpty())
                throw DbError::sideFileStranger(stranger);
        }
        m_db.execute(lock == Lock::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        m_db.m_writeLocked = lock == Lock::Write;
    } else {
        if (lock == Lock::Write && !m_db.m_writeLocked)
            throw DbError(QStringLiteral("A write-locked transaction was opened inside one that is not write-locked"));
        m_savepoint = QStringLiteral("t%1").arg(++m_db.m_savepointSerial);
        m_db.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    ++m_db.m_savepointDepth;
    m_rollbackMark = m_db.m_rollbackActions.size();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    --m_db.m_savepointDepth;
    // Rolling back must not throw from a destructor; a failure leaves SQLite's own rollback.
    const QByteArray sql = m_savepoint.isEmpty() ? QByteArray("ROLLBACK")
                                                 : ("ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint).toUtf8();
    sqlite3_exec(m_db.m_db, sql.constData(), nullptr, nullptr, nullptr);
    if (m_savepoint.isEmpty())
        m_db.m_writeLocked = false;
    auto& actions = m_db.m_rollbackActions;
    while (actions.size() > m_rollbackMark) {
        const auto action = std::move(actions.back());
        actions.pop_back();
        action();
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (!m_savepoint.isEmpty()) {
        // An inner guard's actions now belong to the guard around it.
        m_db.execute(QStringLiteral("RELEASE ") + m_savepoint);
        m_open = false;
        --m_db.m_savepointDepth;
        return;
    }
    // A COMMIT that fails (the file locked past the busy time) leaves the
    // transaction open: this guard stays open too, and rolls back when it goes.
    m_db.execute(QStringLiteral("COMMIT"));
    m_open = false;
    --m_db.m_savepointDepth;
    m_db.m_writeLocked = false;
    m_db.m_rollbackActions.clear();
}
