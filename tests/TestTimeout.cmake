# Read by ctest after the test lists: LORVANE_TEST_TIMEOUT in ctest's
# environment sets the time limit of every discovered test, for runs where
# each program start costs much more than here (the Windows build under
# wine, on a loaded machine).
if(DEFINED ENV{LORVANE_TEST_TIMEOUT})
    foreach(tests lorvane_core_tests_TESTS lorvane_cli_tests_TESTS lorvane_gui_tests_TESTS)
        if(${tests})
            set_tests_properties(${${tests}} PROPERTIES TIMEOUT "$ENV{LORVANE_TEST_TIMEOUT}")
        endif()
    endforeach()
endif()
