#pragma once
// Module-wide state: one copy per process, written at load time or through the C interface, read by the
// run log and the database layer. Hosts call the library from one thread at a time, so nothing is locked.
#include <QString>

namespace ordrane {

inline constexpr int kDataBaseSqlServer = 1;
inline constexpr int kDataBaseOracle = 2;
inline constexpr int kDataBaseAccess = 3;

inline constexpr int kTableDefFromFiles = 1;     // "gxk"
inline constexpr int kTableDefFromDatabase = 2;  // "数据库"

extern QString g_strAppPath;             // the host executable (the process's own program)
extern QString g_strAppFileVersion;      // empty: Linux executables carry no version resource
extern QString g_strAppProductVersion;   // empty, as above
extern int g_iDataBaseType;              // kDataBase...
extern int g_iTableDefSource;            // kTableDefFrom...; kept for callers only

// The path of the process's own executable (not of this library).
QString hostExecutablePath();

}  // namespace ordrane
