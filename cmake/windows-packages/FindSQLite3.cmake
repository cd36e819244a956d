# find_package(SQLite3) in the Windows build: the SQLite that
# cmake/VantrelSQLite.cmake builds, under the names CMake's own module gives
# on Linux (SQLite3_FOUND, SQLite3_VERSION, SQLite3_INCLUDE_DIRS,
# SQLite3_LIBRARIES and the target SQLite::SQLite3).
include(FindPackageHandleStandardArgs)
if(TARGET SQLite::SQLite3)
  set(SQLite3_VERSION ${VANTREL_SQLITE_VERSION})
  get_target_property(SQLite3_INCLUDE_DIRS SQLite::SQLite3 INTERFACE_INCLUDE_DIRECTORIES)
  set(SQLite3_LIBRARIES SQLite::SQLite3)
endif()
find_package_handle_standard_args(SQLite3
  REQUIRED_VARS SQLite3_LIBRARIES SQLite3_INCLUDE_DIRS
  VERSION_VAR SQLite3_VERSION)
