# The Debian package of the program (`cmake --build <dir> --target package`): only the install
# component "app" goes in, stripped, with the files Debian asks of every package (copyright,
# changelog, manual page) and dependencies worked out from the libraries the program links.
include(GNUInstallDirs)

set(REGEXP_DEMO_MAINTAINER "regexp-demo developers <regexp-demo@example.org>")

# Debian wants the changelog and the manual page compressed at the highest level, without a
# timestamp in the header (gzip -n) so that the package comes out the same from the same tree.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressedDocuments)
foreach(document changelog regexp-demo.1)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${document}.gz)
    add_custom_command(
        OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${document} > ${compressed}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${document}
        VERBATIM)
    list(APPEND compressedDocuments ${compressed})
endforeach()
add_custom_target(regexp_demo_compressed_documents ALL DEPENDS ${compressedDocuments})

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/regexp-demo.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT app)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT app)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME regexp-demo)
set(CPACK_PACKAGE_VENDOR "regexp-demo developers")
set(CPACK_PACKAGE_CONTACT "${REGEXP_DEMO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop program that demonstrates regular expressions")
set(CPACK_PACKAGE_DESCRIPTION
    "regexp-demo opens one window with six tabbed pages. Each page pairs a sample
text and a pattern with buttons, and each button runs one regular-expression
operation over the text (listing the matches, listing them with their groups,
or replacing them) and shows the outcome on the page.

Patterns are those of JavaScript, with the ignore-case, global and multi-line
flags.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};app;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${REGEXP_DEMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every dependency comes from the libraries the program links: the layout's font is built into
# the program, and Qt's X11 platform plugin comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
