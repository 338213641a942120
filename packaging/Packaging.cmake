# Installation in the GNU layout, and the Debian package (cpack -G DEB).
# The package's prefix by default, so that the module goes into the
# multiarch library folder (/usr/lib/<triplet>), the Debian way.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
include(GNUInstallDirs)

set_target_properties(pcp063 PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

# The ERP loads the module by its file; no development symlink is shipped.
install(TARGETS pcp063 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
install(FILES ${PROJECT_SOURCE_DIR}/include/pcp063.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS pcp063-cli pcp063-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The reference ERP database and its loader keep their relative layout.
file(GLOB erp_sql ${PROJECT_SOURCE_DIR}/erp/*.sql)
install(FILES ${erp_sql} DESTINATION ${CMAKE_INSTALL_DATADIR}/pcp063/erp)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/load-erp.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/pcp063/scripts)
# The scripts of the module's own objects, which pcp063 --install-database runs.
file(GLOB migrations ${PROJECT_SOURCE_DIR}/deploy/migrations/*.sql)
install(FILES ${migrations} DESTINATION ${CMAKE_INSTALL_DATADIR}/pcp063/migrations)

# Manual pages and the Debian changelog, compressed as Debian wants them.
# The tool's page is written by the tool from the table its options are
# parsed from, so it lists what the tool accepts (a sanitizer build's tool
# looks for no leaks here, as its tests do not); the host's takes the
# project's version.
set(pages ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pages})
add_custom_command(OUTPUT ${pages}/pcp063.1
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:pcp063-cli> --manual-page > ${pages}/pcp063.1.new
  COMMAND ${CMAKE_COMMAND} -E rename ${pages}/pcp063.1.new ${pages}/pcp063.1
  DEPENDS pcp063-cli VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/packaging/pcp063-host.1.in ${pages}/pcp063-host.1 @ONLY)
set(compressed)
foreach(page ${pages}/pcp063.1 ${pages}/pcp063-host.1 ${PROJECT_SOURCE_DIR}/packaging/changelog)
  get_filename_component(name ${page} NAME)
  if(name STREQUAL "changelog")
    set(name changelog.Debian)
  endif()
  add_custom_command(OUTPUT ${pages}/${name}.gz
    COMMAND gzip -9n -c ${page} > ${pages}/${name}.gz
    DEPENDS ${page} VERBATIM)
  list(APPEND compressed ${pages}/${name}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/packaging/pcp063.1.gz ${PROJECT_BINARY_DIR}/packaging/pcp063-host.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
  ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pcp063)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "PCP063 Team <pcp063@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SIGSIF maps of a meat-packing plant under federal inspection")
set(CPACK_PACKAGE_DESCRIPTION "The report module PCP063 that the plant's ERP loads to produce the\n\
maps a plant under federal inspection (SIF) delivers to SIGSIF every\n\
month: slaughter, reception, sales, production and stock maps, on screen,\n\
on paper, as PDF or as spreadsheets. The package holds the module, the\n\
pcp063 command-line tool that produces the same maps without a window,\n\
a small host program that loads the module as the ERP does, and the\n\
reference ERP database with its loader.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries found by shlibdeps: the layouts are drawn in Liberation
# Sans (with another font their titles do not fit their boxes); Qt's own
# dialogs and buttons speak Portuguese through Qt's translations; a workbook
# opens in the desktop's spreadsheet program through xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The module's shlibs entry and the ldconfig trigger, as Debian wants a
# package with a shared library to have them (no ldconfig in scripts).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/shlibs ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
