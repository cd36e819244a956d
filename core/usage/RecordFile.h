// The record's file as a file: whether there is one, whether it can be
// ours, and the files SQLite keeps beside it. Nothing here creates,
// changes or opens a file for writing, but the two calls that say so.
#pragma once

#include <string>
#include <vector>

enum class RecordFileKind {
    Missing,     // no file: there is no record
    Candidate,   // an SQLite database that says it is a record of a version this program reads
    NotARecord,  // something else, to be left as it is: `reason` says what
    Unreadable,  // cannot be read: `reason` has the system's words
};

struct RecordFileCheck {
    RecordFileKind kind = RecordFileKind::Missing;
    std::string reason;  // a line with the path, for NotARecord and Unreadable
};

// Looks at the file's first bytes alone: SQLite's header holds the
// application id and the version, and the size the file should have.
RecordFileCheck CheckRecordFile(const std::string& path, int newestVersion);

// Whether a file (or anything) is at `path`; no other look at it.
bool PathExists(const std::string& path);

// The files SQLite keeps beside a database: its write-ahead log, the log's
// shared index, and a rollback journal.
std::vector<std::string> CompanionFiles(const std::string& path);

// Makes the folder the record goes in. Empty, or the line that says why not.
std::string MakeRecordFolder(const std::string& path);

// Removes one file; a file that is not there is no failure. Empty, or why
// not.
std::string RemoveFile(const std::string& path);

// Removes the record and its companions. Empty, or why not.
std::string RemoveRecordFiles(const std::string& path);

// Moves the file at `path`, and its companions with it, to a free name
// beside it: "usage.sqlite3" becomes "usage-kept-2026-12-18-101203.sqlite3"
// (a number added if that is taken). Returns the new path, or empty with
// *error set; a name that is taken is never replaced.
std::string MoveAside(const std::string& path, const std::string& stamp, std::string* error);
