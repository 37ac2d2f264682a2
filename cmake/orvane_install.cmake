# SPDX-License-Identifier: MIT
# The door kit installed for door authors (install COMPONENT dev): one static
# archive, liborvane.a, that carries every level of the kit and the Linux
# platform beneath them, its headers under include/orvane/, a CMake package
# (find_package(Orvane) -> Orvane::orvane) and orvane.pc. The archive keeps
# ncurses and libtelnet out: the package and the .pc name them for the door's
# link, so a door takes the system's own copies.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version is written once, in the public header.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/orvane/version.h ORVANE_VERSION_LINES
  REGEX "^#define ORVANE_VERSION_(MAJOR|MINOR|PATCH) ")
foreach(part MAJOR MINOR PATCH)
  string(REGEX REPLACE ".*#define ORVANE_VERSION_${part} ([0-9]+).*" "\\1" ORVANE_VERSION_${part} "${ORVANE_VERSION_LINES}")
endforeach()
set(ORVANE_VERSION "${ORVANE_VERSION_MAJOR}.${ORVANE_VERSION_MINOR}.${ORVANE_VERSION_PATCH}")

# The levels' archives and the platform's, joined into one with ar's script
# mode, lowest level last as a linker reads them.
set(ORVANE_ARCHIVES door kit_program kit_bbs kit_input kit_display kit_line kit_core platform_linux)
set(ORVANE_ARCHIVE ${PROJECT_BINARY_DIR}/liborvane.a)
set(ORVANE_SCRIPT "create ${ORVANE_ARCHIVE}\n")
foreach(archive ${ORVANE_ARCHIVES})
  string(APPEND ORVANE_SCRIPT "addlib $<TARGET_FILE:${archive}>\n")
endforeach()
string(APPEND ORVANE_SCRIPT "save\nend\n")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/orvane.mri CONTENT "${ORVANE_SCRIPT}")
set(ORVANE_ARCHIVE_FILES)
foreach(archive ${ORVANE_ARCHIVES})
  list(APPEND ORVANE_ARCHIVE_FILES $<TARGET_FILE:${archive}>)
endforeach()
add_custom_command(OUTPUT ${ORVANE_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ORVANE_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -DAR=${CMAKE_AR} -DSCRIPT=${PROJECT_BINARY_DIR}/orvane.mri
    -P ${PROJECT_SOURCE_DIR}/cmake/join_archives.cmake
  COMMAND ${CMAKE_RANLIB} ${ORVANE_ARCHIVE}
  DEPENDS ${ORVANE_ARCHIVES} ${ORVANE_ARCHIVE_FILES} ${PROJECT_BINARY_DIR}/orvane.mri
  COMMENT "Joining the kit's archives into liborvane.a")
add_custom_target(orvane ALL DEPENDS ${ORVANE_ARCHIVE})

# What a door links beside the archive: the system's libtelnet and ncurses.
set(ORVANE_PC_LIBS "-ltelnet -lncursesw -ltinfo")

# orvane.pc finds its prefix from where it lies, so the kit can be installed
# under any prefix (cmake --install --prefix) without a rebuild.
set(ORVANE_PC_PREFIX "\${pcfiledir}")
file(TO_CMAKE_PATH "${CMAKE_INSTALL_LIBDIR}/pkgconfig" ORVANE_PC_DIR)
string(REPLACE "/" ";" ORVANE_PC_PARTS "${ORVANE_PC_DIR}")
foreach(part ${ORVANE_PC_PARTS})
  string(APPEND ORVANE_PC_PREFIX "/..")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvane.pc.in ${PROJECT_BINARY_DIR}/orvane.pc @ONLY)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  VERSION ${ORVANE_VERSION} COMPATIBILITY SameMajorVersion)

install(FILES ${ORVANE_ARCHIVE} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
# The installed archive without its debugging sections, as the installed
# door is stripped: they are for the build tree's debugger, and ten times the
# code's size.
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/liborvane.a\")" COMPONENT dev)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orvane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/orvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/docs/door-kit.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvane COMPONENT dev)
