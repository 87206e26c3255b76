# Installing and packaging the game like a Linux game:
#   P/games/furrow, P/games/furrow-inventory   the game and its inventory tool
#   P/share/furrow/                            the content (read relative to the executable)
#   P/share/applications/furrow.desktop, P/share/metainfo/, P/share/icons/hicolor/NxN/apps/furrow.png
#   P/share/man/man6/furrow.6.gz, furrow-inventory.6.gz (made from --help at build time)
#   P/share/doc/furrow/copyright, changelog.gz
# `cpack -G DEB` in the build folder makes furrow_<version>_<arch>.deb from the same rules.

set(FURROW_VERSION ${PROJECT_VERSION})
set(FURROW_RELEASE_DATE "2026-12-25")
set(FURROW_RELEASE_DATE_RFC2822 "Fri, 25 Dec 2026 00:00:00 +0000")
set(FURROW_GAMES_DIR games)
set(FURROW_SHARE_DIR share/furrow)
set(FURROW_DOC_DIR share/doc/furrow)
set(FURROW_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${FURROW_PACKAGING_DIR})

install(TARGETS furrow furrow-inventory RUNTIME DESTINATION ${FURROW_GAMES_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${FURROW_SHARE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/furrow.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/net.furrowgame.Furrow.metainfo.xml
               ${FURROW_PACKAGING_DIR}/net.furrowgame.Furrow.metainfo.xml @ONLY)
install(FILES ${FURROW_PACKAGING_DIR}/net.furrowgame.Furrow.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${FURROW_DOC_DIR})

find_program(FURROW_GZIP gzip REQUIRED)
# gzip -n leaves out the name and time, so the same sources give the same package.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${FURROW_PACKAGING_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${FURROW_PACKAGING_DIR}/changelog.gz
  COMMAND ${FURROW_GZIP} -9nf -k ${FURROW_PACKAGING_DIR}/changelog
  DEPENDS ${FURROW_PACKAGING_DIR}/changelog VERBATIM)
install(FILES ${FURROW_PACKAGING_DIR}/changelog.gz DESTINATION ${FURROW_DOC_DIR})
set(furrow_packaging_outputs ${FURROW_PACKAGING_DIR}/changelog.gz)

# Icons, painted by the project's icon tool.
if(TARGET furrow-app-icon)
  set(furrow_icon_stamp ${FURROW_PACKAGING_DIR}/icons/hicolor/512x512/apps/furrow.png)
  add_custom_command(OUTPUT ${furrow_icon_stamp}
    COMMAND furrow-app-icon ${FURROW_PACKAGING_DIR}/icons
    DEPENDS furrow-app-icon VERBATIM)
  list(APPEND furrow_packaging_outputs ${furrow_icon_stamp})
  install(DIRECTORY ${FURROW_PACKAGING_DIR}/icons/hicolor DESTINATION share/icons)
endif()

# Manual pages from the programs' own --help.
find_program(FURROW_HELP2MAN help2man)
if(FURROW_HELP2MAN)
  foreach(tool furrow furrow-inventory)
    if(tool STREQUAL "furrow")
      set(what "a one-thumb action game on a farm")
    else()
      set(what "list and write Furrow inventory files")
    endif()
    set(page ${FURROW_PACKAGING_DIR}/${tool}.6)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${FURROW_HELP2MAN} --no-info --section=6 --name=${what}
              --version-string=${PROJECT_VERSION} --no-discard-stderr
              --output=${page} $<TARGET_FILE:${tool}>
      COMMAND ${FURROW_GZIP} -9nf ${page}
      DEPENDS ${tool} VERBATIM)
    list(APPEND furrow_packaging_outputs ${page}.gz)
    install(FILES ${page}.gz DESTINATION share/man/man6)
  endforeach()
else()
  message(STATUS "help2man not found: the manual pages are not made (scripts/setup installs it)")
endif()
add_custom_target(furrow_packaging_files ALL DEPENDS ${furrow_packaging_outputs})

# The Debian package.
set(CPACK_PACKAGE_NAME furrow)
set(CPACK_PACKAGE_VENDOR "The Furrow developers")
set(CPACK_PACKAGE_CONTACT "The Furrow developers <team@furrowgame.net>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-thumb action game on a farm")
# CPack puts the summary first and indents each of these lines by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The farmhand runs while the stick is held and, the moment it stands still,
throws its pitchfork again and again at the nearest enemy. A run crosses one
chapter of walled rooms; every level gained offers a choice of abilities.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
