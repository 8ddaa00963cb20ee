# The Windows build: the GUI as a Windows program, and every program with
# its version resource and manifest. Included from the top-level list once
# all targets exist.

set(LORVANE_WIN_DIR ${CMAKE_CURRENT_LIST_DIR}/win)
configure_file(${LORVANE_WIN_DIR}/lorvane.manifest.in ${CMAKE_BINARY_DIR}/win/lorvane.manifest
    @ONLY)

# Icon, version information and manifest for one program.
function(lorvane_windows_resources target description)
    set(LORVANE_EXE ${target})
    set(LORVANE_DESCRIPTION ${description})
    configure_file(${LORVANE_WIN_DIR}/lorvane.rc.in ${CMAKE_BINARY_DIR}/win/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/win/${target}.rc)
endfunction()

set_target_properties(lorvane PROPERTIES WIN32_EXECUTABLE ON)
lorvane_windows_resources(lorvane "Lorvane: rename the names of P-CAD ASCII designs and libraries")
lorvane_windows_resources(lorvane-cli "Lorvane command line")

# Test programs beside the program, where its DLLs and plugins are, and
# with its manifest, so they run as it does (UTF-8 as the ANSI code page).
foreach(test lorvane_core_tests lorvane_gui_tests lorvane-cli-faults)
    if(TARGET ${test})
        set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
        lorvane_windows_resources(${test} "Lorvane test program")
    endif()
endforeach()
