# What an install puts where, the desktop integration built for it, and the
# Debian package made from that install (cpack -G DEB, see scripts/package).
include(GNUInstallDirs)

# Where the project lives and who answers for the package. The project has no
# public address yet: set these once it has one (the screenshot of the
# AppStream data is expected at LORVANE_HOMEPAGE/screenshots/main-window.png).
set(LORVANE_HOMEPAGE "https://lorvane.invalid" CACHE STRING "Home page of the project")
set(LORVANE_MAINTAINER "Lorvane Developers <dev@lorvane.invalid>"
    CACHE STRING "Maintainer of the Debian package")

set(LORVANE_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
# Folders made by the install get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(LORVANE_ID com.harbenor.lorvane)

install(TARGETS lorvane lorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# --- Help ---------------------------------------------------------------------
# The HTML help is installed as data (never under share/doc, which a system
# may leave out); on Windows it goes beside the program, next to the CHM.
if(WIN32)
    set(LORVANE_HELP_DIR ${CMAKE_INSTALL_BINDIR}/help)
else()
    set(LORVANE_HELP_DIR ${CMAKE_INSTALL_DATADIR}/lorvane/help)
endif()
file(GLOB LORVANE_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/*.html)
install(FILES ${LORVANE_HELP_PAGES} DESTINATION ${LORVANE_HELP_DIR})
if(WIN32 AND TARGET lorvane_help)
    install(FILES ${CMAKE_BINARY_DIR}/lorvane.chm DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The program finds its installed help relative to its own folder, so the
# install prefix can be anything; a build-tree program falls back to the source.
file(RELATIVE_PATH LORVANE_HELP_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${LORVANE_HELP_DIR})
option(LORVANE_HELP_IN_SOURCE_TREE "Let a program run from the build tree show docs/help" ON)
# lorvane_app compiles src/app, where Help looks for these.
target_compile_definitions(lorvane_app PUBLIC
    LORVANE_HELP_FROM_PROGRAM="${LORVANE_HELP_FROM_PROGRAM}"
    $<$<BOOL:${LORVANE_HELP_IN_SOURCE_TREE}>:LORVANE_HELP_SOURCE="${CMAKE_SOURCE_DIR}/docs/help">)

# --- Icon -------------------------------------------------------------------
# The PNG sizes are rendered from the one hand-drawn SVG at build time, so
# they can never disagree with it; the window takes them from its resources.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(LORVANE_ICON_SVG ${LORVANE_PACKAGING}/lorvane.svg)
set(LORVANE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(LORVANE_ICON_PNGS)
foreach(size 16 32 48 64 128 256)
    set(dir ${LORVANE_ICON_DIR}/hicolor/${size}x${size}/apps)
    set(png ${dir}/lorvane.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${LORVANE_ICON_SVG}
        DEPENDS ${LORVANE_ICON_SVG}
        COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${size}.png)
    list(APPEND LORVANE_ICON_PNGS ${png})
    set(LORVANE_ICON_${size} ${png})
endforeach()
qt_add_resources(lorvane lorvane_icons PREFIX /icons FILES ${LORVANE_ICON_PNGS})

# The Windows resource file takes the icon as .ico; icotool (icoutils) makes it.
find_program(ICOTOOL icotool)
if(ICOTOOL)
    set(LORVANE_ICON_ICO ${LORVANE_ICON_DIR}/lorvane.ico)
    add_custom_command(OUTPUT ${LORVANE_ICON_ICO}
        COMMAND ${ICOTOOL} --create --output ${LORVANE_ICON_ICO}
                ${LORVANE_ICON_16} ${LORVANE_ICON_32} ${LORVANE_ICON_48} --raw=${LORVANE_ICON_256}
        DEPENDS ${LORVANE_ICON_16} ${LORVANE_ICON_32} ${LORVANE_ICON_48} ${LORVANE_ICON_256}
        COMMENT "Making lorvane.ico" VERBATIM)
endif()
add_custom_target(lorvane_icons ALL DEPENDS ${LORVANE_ICON_PNGS} ${LORVANE_ICON_ICO})

if(WIN32 OR APPLE)
    return()
endif()

# A stripped install (the package's) drops the compiler's .comment and .note
# sections too, as Debian's own packaging does.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program $<TARGET_FILE_NAME:lorvane> $<TARGET_FILE_NAME:lorvane-cli>)
            execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
        endforeach()
    endif()")

# --- Desktop integration (freedesktop.org) ------------------------------------
install(FILES ${LORVANE_PACKAGING}/${LORVANE_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${LORVANE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${LORVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${LORVANE_PACKAGING}/lorvane-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME lorvane.xml)
install(FILES ${LORVANE_PACKAGING}/lorvane-cli.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME lorvane-cli)

# The changelog is the one history of releases: its newest entry must be the
# project's version, and the AppStream release takes its date from there.
file(STRINGS ${LORVANE_PACKAGING}/changelog LORVANE_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT LORVANE_CHANGELOG_TOP MATCHES "^lorvane \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: the newest entry (${LORVANE_CHANGELOG_TOP}) "
        "is not version ${PROJECT_VERSION}; add an entry for it")
endif()
file(STRINGS ${LORVANE_PACKAGING}/changelog LORVANE_CHANGELOG_SIGNED REGEX "^ -- " LIMIT_COUNT 1)
if(NOT LORVANE_CHANGELOG_SIGNED MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: no date in the newest entry")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
if(month LESS 10)
    set(month 0${month})
endif()
if(day LESS 10)
    set(day 0${day})
endif()
set(LORVANE_RELEASE_DATE ${year}-${month}-${day})
configure_file(${LORVANE_PACKAGING}/${LORVANE_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/${LORVANE_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${LORVANE_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- Manual pages and package documents ---------------------------------------
# Written in scdoc; the test below holds them to what --help says.
find_program(SCDOC scdoc REQUIRED)
set(LORVANE_HELP_PATH ${CMAKE_INSTALL_PREFIX}/${LORVANE_HELP_DIR})
set(LORVANE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(LORVANE_DOCS)
foreach(page lorvane lorvane-cli)
    configure_file(${LORVANE_PACKAGING}/man/${page}.1.scd ${LORVANE_MAN_DIR}/${page}.1.scd @ONLY)
    add_custom_command(OUTPUT ${LORVANE_MAN_DIR}/${page}.1 ${LORVANE_MAN_DIR}/${page}.1.gz
        COMMAND sh -c "'${SCDOC}' < '${page}.1.scd' > '${page}.1'"
        COMMAND sh -c "gzip -9nc '${page}.1' > '${page}.1.gz'"
        DEPENDS ${LORVANE_MAN_DIR}/${page}.1.scd
        WORKING_DIRECTORY ${LORVANE_MAN_DIR}
        COMMENT "Writing the manual page ${page}(1)" VERBATIM)
    list(APPEND LORVANE_DOCS ${LORVANE_MAN_DIR}/${page}.1.gz)
    install(FILES ${LORVANE_MAN_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# A package of our own making is native to Debian: its history is changelog.gz.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND sh -c "gzip -9nc '${LORVANE_PACKAGING}/changelog' > changelog.gz"
    DEPENDS ${LORVANE_PACKAGING}/changelog
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
list(APPEND LORVANE_DOCS ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(lorvane_docs ALL DEPENDS ${LORVANE_DOCS})
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${LORVANE_PACKAGING}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lorvane)
install(FILES ${LORVANE_PACKAGING}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME lorvane)

if(LORVANE_BUILD_TESTS)
    add_test(NAME Packaging.ManPagesCoverHelp
        COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/man-pages-cover-help.sh
                $<TARGET_FILE:lorvane-cli> $<TARGET_FILE:lorvane> ${LORVANE_MAN_DIR})
    add_test(NAME Packaging.BashCompletion
        COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/bash-completion.sh
                $<TARGET_FILE:lorvane-cli> ${LORVANE_PACKAGING}/lorvane-cli.bash-completion)
    set_tests_properties(Packaging.ManPagesCoverHelp Packaging.BashCompletion
        PROPERTIES TIMEOUT 60)
endif()

# --- The Debian package ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lorvane Developers")
set(CPACK_PACKAGE_CONTACT ${LORVANE_MAINTAINER})
# scripts/package configures with the prefix /usr, as a Debian package needs.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LORVANE_HOMEPAGE})
# The runtime libraries, as dpkg-shlibdeps finds them in the two programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help opens in the desktop's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"rename the nets and parts of P-CAD ASCII designs
Lorvane lists the names that a P-CAD ASCII board, schematic or library
declares (nets, components, component and pattern definitions, pad, via and
text styles), lets you give them new names by hand, in bulk with a numbering
mask or through any text editor, and rewrites the file so that every
declaration and every reference carries its new name. A save writes and
syncs the whole new text before it replaces the file.

It also converts OrCAD Tango and Wire List netlists to P-CAD Tango, repairs
libraries (pin swap equivalences, unique original names), lists repeated
reference designators and has an editor window with find and replace.

The package holds the window program lorvane and the command-line program
lorvane-cli for scripts.")
include(CPack)
