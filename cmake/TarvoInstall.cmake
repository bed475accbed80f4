# Installation and the Debian package.
#
# cmake --install puts the programs in bin/, the hack where XScreenSaver looks
# for hacks (libexec/xscreensaver/tarvo, a link to bin/tarvo), its settings in
# share/xscreensaver/config/tarvo.xml, the manual pages in share/man/, the menu
# entry "Tarvolin settings" and its icon, and the package's documents in
# share/doc/tarvo/. share/tarvo/ is the data folder of an installed tarvo, with
# the help file control.hlp.
#
# cpack -G DEB (or the target "package") makes tarvo_VERSION_ARCH.deb with its
# dependencies computed by dpkg-shlibdeps; scripts/package builds a release one
# with Debian's hardening flags and runs lintian on it.
include(GNUInstallDirs)

set(TARVO_PACKAGE_MAINTAINER "The Tarvolin developers <tarvolin@users.noreply.github.com>"
  CACHE STRING "Maintainer field of the Debian package")
set(TARVO_HACK_DIR "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver" CACHE STRING
  "Where XScreenSaver looks for its hacks, relative to the prefix")
set(TARVO_HACK_CONFIG_DIR "${CMAKE_INSTALL_DATADIR}/xscreensaver/config" CACHE STRING
  "Where XScreenSaver's settings program reads the hacks' settings, relative to the prefix")
set(TARVO_DATA_DIR "${CMAKE_INSTALL_DATADIR}/tarvo")
set(TARVO_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/tarvo")
set(PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PACKAGING_BINARY} ${CMAKE_BINARY_DIR}/share/tarvo)

install(TARGETS tarvo tarvo-record tarvo-passwd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/programs/tarvo/help/control.hlp DESTINATION ${TARVO_DATA_DIR})

# The hack is the program itself: a relative link works under any prefix.
file(RELATIVE_PATH HACK_TARGET /${TARVO_HACK_DIR} /${CMAKE_INSTALL_BINDIR}/tarvo)
file(CREATE_LINK ${HACK_TARGET} ${PACKAGING_BINARY}/tarvo-hack SYMBOLIC)
install(FILES ${PACKAGING_BINARY}/tarvo-hack DESTINATION ${TARVO_HACK_DIR} RENAME tarvo)
install(FILES ${PACKAGING_SOURCE}/tarvo.xml DESTINATION ${TARVO_HACK_CONFIG_DIR})
install(FILES ${PACKAGING_SOURCE}/tarvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The MATE and XFCE screen-saver daemons find their hacks here; they run them
# with XSCREENSAVER_WINDOW set, which tarvo --root draws in.
install(FILES ${PACKAGING_SOURCE}/tarvo-screensaver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers
  RENAME tarvo.desktop)

# Manual pages, with this build's paths in them, compressed as Debian keeps them.
find_program(GZIP gzip REQUIRED)
set(VERSION ${PROJECT_VERSION})
set(DATADIR ${CMAKE_INSTALL_PREFIX}/${TARVO_DATA_DIR})
set(HACKDIR ${CMAKE_INSTALL_PREFIX}/${TARVO_HACK_DIR})
set(CONFIGDIR ${CMAKE_INSTALL_PREFIX}/${TARVO_HACK_CONFIG_DIR})
set(MAN_PAGES tarvo.6 tarvo-record.1 tarvo-passwd.1)
set(MAN_OUTPUTS)
foreach(page ${MAN_PAGES})
  configure_file(${PACKAGING_SOURCE}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page} VERBATIM)
  list(APPEND MAN_OUTPUTS ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The package's documents: copyright and changelog, as Debian names them.
configure_file(${PACKAGING_SOURCE}/changelog ${PACKAGING_BINARY}/changelog @ONLY)
add_custom_command(OUTPUT ${PACKAGING_BINARY}/changelog.gz
  COMMAND ${GZIP} -9nf -k ${PACKAGING_BINARY}/changelog
  DEPENDS ${PACKAGING_BINARY}/changelog VERBATIM)
install(FILES ${PACKAGING_SOURCE}/copyright DESTINATION ${TARVO_DOC_DIR})
# Why the package depends on a font package, for lintian (packaging/README.md).
install(FILES ${PACKAGING_SOURCE}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarvo)
install(FILES ${PACKAGING_BINARY}/changelog.gz DESTINATION ${TARVO_DOC_DIR})
set(PACKAGE_OUTPUTS ${MAN_OUTPUTS} ${PACKAGING_BINARY}/changelog.gz)

# The menu icon: icon 100 of the module, as a PNG (ImageMagick converts it).
find_program(MAGICK_CONVERT convert)
if(MAGICK_CONVERT)
  add_custom_command(OUTPUT ${PACKAGING_BINARY}/tarvo.png
    COMMAND ${MAGICK_CONVERT} ${CMAKE_SOURCE_DIR}/resources/tarvo.ico -strip ${PACKAGING_BINARY}/tarvo.png
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/tarvo.ico VERBATIM)
  list(APPEND PACKAGE_OUTPUTS ${PACKAGING_BINARY}/tarvo.png)
  install(FILES ${PACKAGING_BINARY}/tarvo.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
else()
  message(STATUS "ImageMagick's convert is missing: the menu entry gets no icon")
endif()
add_custom_target(tarvo_package_files ALL DEPENDS ${PACKAGE_OUTPUTS})
# What this directory builds is what the package holds: cpack builds this
# directory's targets before it installs from it, and nothing else of the tree.
add_dependencies(tarvo_package_files tarvo tarvo-record tarvo-passwd)

set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "The Tarvolin developers")
set(CPACK_PACKAGE_CONTACT "${TARVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dinosaur screen saver from Windows 3.1, for X")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialogs' text is the X fonts' 75 dpi Helvetica, read from its files; the
# hack and an unprotected saver start without it, the dialogs and a protected
# saver do not. tarvo loads SDL2 only when it opens an SDL window (the
# configuration, Wayland), FreeType only when it draws text, libpng only
# when it writes a screenshot and Wayland's libraries only when its Wayland
# backend opens, so dpkg-shlibdeps cannot see them among the libraries it
# links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-75dpi, libfreetype6 (>= 2.6), libpng16-16 (>= 1.6)")
if(TARGET platform_wayland)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", libwayland-client0 (>= 1.20), libwayland-cursor0 (>= 1.20), libxkbcommon0 (>= 0.5)")
endif()
if(TARVO_SDL)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0 (>= 2.0.16)")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
# The synopsis comes from the summary above; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A Stegosaurus, a Triceratops, a T-Rex and a Pterosaur cross a black screen,
scene after scene: lone walkers, herds, flocks, files, a T-Rex chasing a
Stegosaurus, and a face-off in which the Stegosaurus turns and flees.
.
Tarvolin runs on its own as tarvo /s, or as a display hack of XScreenSaver,
which then keeps the keyboard, the mouse and the screen lock. tarvo-record
records the saver as an animated GIF without a display, and tarvo-passwd
manages the saver's password.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
