# The browser build (Emscripten): the same game linked into klipso.html, .js, .wasm and .data.
# Its libraries are built by tools/web/ports.sh and found through CMAKE_PREFIX_PATH.

# The game throws and catches (bad content, a damaged save); Emscripten leaves that off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang 14 with libc++ 13 has coroutines only as std::experimental and warns at every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The static SDL packages export only their -static targets; the game links the plain names.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
# The mixer's package names libvorbisfile alone, not the libraries under it; freetype reads the
# colour emoji's PNG bitmaps with libpng, which the text library's package does not name.
find_package(Vorbis CONFIG REQUIRED)
find_package(PNG REQUIRED)
set_property(TARGET SDL2_mixer::SDL2_mixer-static APPEND PROPERTY INTERFACE_LINK_LIBRARIES Vorbis::vorbis Ogg::ogg)
set_property(TARGET SDL2_ttf::SDL2_ttf-static APPEND PROPERTY INTERFACE_LINK_LIBRARIES PNG::PNG)
foreach(lib IN ITEMS SDL2 SDL2_ttf SDL2_mixer SDL2_image)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
        add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
    endif()
endforeach()

set(KLIPSO_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The data packed beside the game (content, art at the sizes drawn, fonts), made again when a
# file of content/ or assets/ changes.
set(KLIPSO_WEB_PACK "${CMAKE_BINARY_DIR}/pack")
file(GLOB_RECURSE KLIPSO_WEB_DATA CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*" "${CMAKE_SOURCE_DIR}/assets/*")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/pack.stamp"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web/pack_data.py" "${CMAKE_SOURCE_DIR}" "${KLIPSO_WEB_PACK}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/pack.stamp"
    DEPENDS ${KLIPSO_WEB_DATA} "${CMAKE_SOURCE_DIR}/tools/web/pack_data.py"
    COMMENT "Packing the page's data")
add_custom_target(klipso_web_data DEPENDS "${CMAKE_BINARY_DIR}/pack.stamp")

# The page: the shell around the canvas, the data packed beside it, and what the browser needs.
function(klipso_web_page target)
    set_target_properties(${target} PROPERTIES SUFFIX ".html")
    target_link_options(${target} PRIVATE
        "--shell-file=${KLIPSO_WEB_DIR}/shell.html"
        "SHELL:--preload-file ${KLIPSO_WEB_PACK}@/klipso"
        -sALLOW_MEMORY_GROWTH=1
        -sENVIRONMENT=web
        # Debian's emscripten calls its HTML minifier wrongly; the page is small anyway.
        -sMINIFY_HTML=0
        -lidbfs.js
        "--pre-js=${KLIPSO_WEB_DIR}/saves.js"
        "--pre-js=${KLIPSO_WEB_DIR}/settings.js"
        "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
        # SDL's audio calls these from JavaScript, where the linker cannot see the uses (a file:
        # CMake cannot pass their dollar signs through unharmed).
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KLIPSO_WEB_DIR}/sdl_audio_functions.json")
    add_dependencies(${target} klipso_web_data)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
        "${KLIPSO_WEB_DIR}/shell.html" "${KLIPSO_WEB_DIR}/saves.js" "${KLIPSO_WEB_DIR}/settings.js"
        "${CMAKE_BINARY_DIR}/pack.stamp")
endfunction()
