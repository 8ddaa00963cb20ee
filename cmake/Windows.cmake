# The Windows build: the GUI as a Windows program, and every program with
# its version resource and manifest. Included from the top-level list once
# all targets exist.

set(LORVANE_WIN_DIR ${CMAKE_CURRENT_LIST_DIR}/win)
configure_file(${LORVANE_WIN_DIR}/lorvane.manifest.in ${CMAKE_BINARY_DIR}/win/lorvane.manifest
    @ONLY)

# The icon is the one the install rules render from the drawn SVG; a build
# without Qt has no such rules and its programs go without an icon.
if(TARGET lorvane_icons)
    if(NOT ICOTOOL)
        message(FATAL_ERROR "The Windows build needs icotool (Debian package icoutils)")
    endif()
    set(LORVANE_ICON_LINE "IDI_ICON1 ICON \"${LORVANE_ICON_ICO}\"")
endif()

# Icon, version information and, unless NO_MANIFEST is given, the manifest
# for one program.
function(lorvane_windows_resources target description)
    cmake_parse_arguments(PARSE_ARGV 2 arg NO_MANIFEST "" "")
    set(LORVANE_EXE ${target})
    set(LORVANE_DESCRIPTION ${description})
    set(LORVANE_MANIFEST_LINE "1 24 \"${CMAKE_BINARY_DIR}/win/lorvane.manifest\"")
    if(arg_NO_MANIFEST)
        set(LORVANE_MANIFEST_LINE "")
    endif()
    set(rc ${CMAKE_BINARY_DIR}/win/${target}.rc)
    configure_file(${LORVANE_WIN_DIR}/lorvane.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    if(TARGET lorvane_icons)
        # The resource compiler reads the icon, which is made at build time.
        set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
            PROPERTIES OBJECT_DEPENDS ${LORVANE_ICON_ICO})
        add_dependencies(${target} lorvane_icons)
    endif()
endfunction()

if(TARGET lorvane)
    set_target_properties(lorvane PROPERTIES WIN32_EXECUTABLE ON)
    lorvane_windows_resources(lorvane "Lorvane: rename the names of P-CAD ASCII designs and libraries")
endif()
lorvane_windows_resources(lorvane-cli "Lorvane command line")

# Test programs beside the program, where its DLLs and plugins are. The GUI
# tests and the CLI with a fault plan carry its manifest, so they run as it
# does (UTF-8 as the ANSI code page); the core tests do without, so that they
# show the core naming files of any script whatever the ANSI code page is.
foreach(test lorvane_core_tests lorvane_gui_tests lorvane-cli-faults)
    if(TARGET ${test})
        set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
endforeach()
lorvane_windows_resources(lorvane_core_tests "Lorvane test program" NO_MANIFEST)
lorvane_windows_resources(lorvane-cli-faults "Lorvane test program")
if(TARGET lorvane_gui_tests)
    lorvane_windows_resources(lorvane_gui_tests "Lorvane test program")
endif()
