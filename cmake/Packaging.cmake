# What "cmake --install" puts where, and the Debian package CPack builds from it
# (scripts/package). The programs' own install rules sit beside their targets in src/.
include(GNUInstallDirs)

set(PIECEWORK_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(piecework_doc ${CMAKE_INSTALL_DATADIR}/doc/piecework)

# The steps of the program's own schema, for an administrator to read; piecework-cli carries
# the same files built in. The ERP stand-in is for the demo and the tests only and stays out.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/db/schema DESTINATION ${CMAKE_INSTALL_DATADIR}/piecework
        FILES_MATCHING PATTERN "*.sql")
install(FILES ${PROJECT_SOURCE_DIR}/db/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/piecework)

install(FILES ${PIECEWORK_PACKAGING}/piecework.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PIECEWORK_PACKAGING}/piecework.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# /etc itself (not under the prefix), where the launcher looks and dpkg keeps conffiles.
install(FILES ${PIECEWORK_PACKAGING}/workstation.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/piecework)
install(FILES ${PIECEWORK_PACKAGING}/copyright DESTINATION ${piecework_doc})

# Manual pages and the changelog go in compressed, as Debian's policy asks.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(source piecework.1 piecework-cli.1 changelog)
  set(output ${PROJECT_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${GZIP} -9nc ${PIECEWORK_PACKAGING}/${source} > ${output}
    DEPENDS ${PIECEWORK_PACKAGING}/${source}
    VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/packaging/piecework.1.gz ${PROJECT_BINARY_DIR}/packaging/piecework-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${piecework_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME piecework)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The piecework developers")
set(CPACK_PACKAGE_CONTACT "The piecework developers <piecework@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "piece-work accounting for a production shop")
# CPack puts the summary first and indents these lines itself; an empty line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop client in Russian for foremen, the warehouse and accountants:
production records per worker, date and shift at piece rates, a monthly
hours table, printed period reports and spreadsheet exports. Several
workstations share one PostgreSQL database that also holds the plant's ERP
tables. The legacy database is imported through ODBC.

piecework-cli runs reports, exports, the legacy import and the set-up of
the plant database (schema check and apply) without a window.")
# Libraries from the binaries (PostgreSQL's client library among them); beside them what is
# loaded at run time: Qt's ODBC SQL driver for the import, the X11 platform plugin and the fonts
# of the reports.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-odbc, qt6-qpa-plugins, fonts-liberation")
# The import's drivers (Access files, SQLite), unixODBC's isql to try a data source, and Qt's
# Russian texts for its standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "odbc-mdbtools, libsqliteodbc, unixodbc, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PIECEWORK_PACKAGING}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
