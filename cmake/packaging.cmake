# The Linux install beyond the executables, and the Debian package made from
# it by CPack (the package target): the manual page (with the project's
# version, compressed as Debian keeps manual pages, rookery-uci a link to
# it), and in the documentation folder the copyright file (Debian's
# machine-readable format) and the changelog.
#
# The Debian package puts the commands where Debian puts games: its build is
# configured with -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
# (tools/release.sh does), so that the package and `cmake --install` follow
# the same rules.

set(CPACK_PACKAGE_CONTACT "the rookery developers <rookery@example.org>" CACHE STRING
    "Maintainer of the Debian package, also named in its changelog")

set(ROOKERY_DOC_BUILD "${PROJECT_BINARY_DIR}/doc")
configure_file(doc/rookery.6 "${ROOKERY_DOC_BUILD}/rookery.6" @ONLY)

# gzip -n leaves the name and time out of the header, so the same page gives
# the same bytes on every build.
find_program(ROOKERY_GZIP gzip)
if(ROOKERY_GZIP)
  add_custom_command(OUTPUT "${ROOKERY_DOC_BUILD}/rookery.6.gz"
                     COMMAND "${ROOKERY_GZIP}" -9nf -k "${ROOKERY_DOC_BUILD}/rookery.6"
                     DEPENDS "${ROOKERY_DOC_BUILD}/rookery.6" VERBATIM)
  add_custom_command(OUTPUT "${ROOKERY_DOC_BUILD}/changelog.gz"
                     COMMAND "${CMAKE_COMMAND}" "-DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md"
                             "-DOUTPUT=${ROOKERY_DOC_BUILD}/changelog" "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
                             -P "${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake"
                     COMMAND "${ROOKERY_GZIP}" -9nf "${ROOKERY_DOC_BUILD}/changelog"
                     DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake"
                     VERBATIM)
  add_custom_target(rookery_docs ALL DEPENDS "${ROOKERY_DOC_BUILD}/rookery.6.gz" "${ROOKERY_DOC_BUILD}/changelog.gz")
  file(CREATE_LINK rookery.6.gz "${ROOKERY_DOC_BUILD}/rookery-uci.6.gz" SYMBOLIC)
  install(FILES "${ROOKERY_DOC_BUILD}/rookery.6.gz" "${ROOKERY_DOC_BUILD}/rookery-uci.6.gz"
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES "${ROOKERY_DOC_BUILD}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  file(WRITE "${ROOKERY_DOC_BUILD}/rookery-uci.6" ".so man6/rookery.6\n")
  install(FILES "${ROOKERY_DOC_BUILD}/rookery.6" "${ROOKERY_DOC_BUILD}/rookery-uci.6"
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES doc/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rookery)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_ENHANCES "xboard, polyglot")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
set(CPACK_PACKAGE_DESCRIPTION "rookery is a chess engine for the console: a chess interface starts it and
talks to it over standard input and output. Without options it speaks the
xboard protocol (it registers itself in xboard's engine list); rookery-uci
speaks UCI, for Cute Chess, Arena, lichess-bot and xboard through polyglot.
It plays its first moves from a built-in opening book and chooses the rest
by an iterative-deepening alpha-beta search within a time budget.")
include(CPack)
