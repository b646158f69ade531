# The tests and the benchmarks read a legacy SQLite file through Debian's SQLite ODBC driver. Both
# drivers are registered in ini files of the build tree, so the machine's own ODBC files are never
# read.
set(PIECEWORK_ODBC_DIR ${PROJECT_BINARY_DIR}/odbc)
set(PIECEWORK_LEGACY_FILE ${PIECEWORK_ODBC_DIR}/tabel.sqlite)
set(odbc_drivers /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/odbc)
find_file(POSTGRESQL_ODBC_DRIVER psqlodbcw.so PATHS ${odbc_drivers} REQUIRED NO_DEFAULT_PATH)
find_file(SQLITE_ODBC_DRIVER libsqlite3odbc.so PATHS ${odbc_drivers} REQUIRED NO_DEFAULT_PATH)
file(WRITE ${PIECEWORK_ODBC_DIR}/odbcinst.ini
  "[PostgreSQL UNICODE]\nDriver=${POSTGRESQL_ODBC_DRIVER}\n\n[SQLite3]\nDriver=${SQLITE_ODBC_DRIVER}\n")
file(WRITE ${PIECEWORK_ODBC_DIR}/odbc.ini "[Tabel]\nDriver=SQLite3\nDatabase=${PIECEWORK_LEGACY_FILE}\n")
