# One library per source folder, each linking only the layers below it.
#
# Sources include headers by folder ("core/Text.h", "ui/Prompter.h"). A shared
# include root of src/ would let any folder include any other, so each layer
# gets an include root of its own in the build tree that holds nothing but a
# link to its folder. A target sees a folder's headers only when it links
# that folder's library, and a wrong-way include (say "app/…" from
# src/editor) fails to compile.

# Makes the current folder's headers visible, as "<folder>/…", to target and
# to every target that links it.
function(lorvane_layer_headers target)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# A static library of every source file in the current folder.
function(lorvane_layer target)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h)
    add_library(${target} STATIC ${sources})
    lorvane_layer_headers(${target})
endfunction()

# The core layers (core, namelists, tools) build free of the warnings about
# implicit narrowing and sign changes and about shadowed names: there the
# sizes of large files and the bytes of names are counted, and a silent
# conversion is a wrong count.
option(LORVANE_WERROR "Treat the warnings of the core layers as errors" ON)
function(lorvane_core_warnings target)
    target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
    if(LORVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
