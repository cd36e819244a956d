#include "core/usage/Sqlite.h"

#include "core/table/TableReadLog.h"
#include "core/usage/UsageSystem.h"

SqliteConnection::~SqliteConnection()
{
    Close();
}

int SqliteConnection::Open(const std::string& path, int flags)
{
    Close();
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    opened_ = code == SQLITE_OK;
    if (opened_)
        sqlite3_extended_result_codes(db_, 1);
    return code;
}

int SqliteConnection::Close(bool checkpoint)
{
    if (!db_)
        return SQLITE_OK;
    if (!checkpoint && opened_)
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int code = sqlite3_close(db_);
    db_ = nullptr;
    opened_ = false;
    return code;
}

int SqliteConnection::Exec(const char* sql) const
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
{
    prepareCode_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value)
{
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::BindUnsigned(int index, uint64_t value)
{
    return Bind(index, static_cast<int64_t>(value));
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value)
{
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

int SqliteStatement::Step()
{
    if (prepareCode_ != SQLITE_OK)
        return prepareCode_;
    return sqlite3_step(statement_);
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement_);
}

int64_t SqliteStatement::Int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

uint64_t SqliteStatement::Unsigned(int column) const
{
    return static_cast<uint64_t>(Int64(column));
}

std::string SqliteStatement::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string SqliteFailureLine(const std::string& path, sqlite3* db, int code)
{
    const int primary = code & 0xff;
    // SQLite keeps the system's code only for failures of its I/O calls and
    // of opening; a full disk it tells by its own code alone.
    if (primary == SQLITE_FULL)
        return path + ": " + SystemErrorText(DiskFullErrorCode());
    // A file that cannot be opened for writing is opened for reading
    // instead, and the code SQLite keeps is of that second try (a file that
    // is not there): the file or its folder says why.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) {
        const std::string why = WhyNotWritable(path);
        if (!why.empty())
            return path + ": " + why;
    }
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (system != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN))
        return path + ": " + SystemErrorText(static_cast<uint32_t>(system));
    return path + ": " + sqlite3_errstr(code);
}
