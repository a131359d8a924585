# Writes a C++ source that holds the given files as byte arrays and defines
# platform::embeddedResources() over them. Called with -DOUTPUT=file -DFILES=list.
set(arrays "")
set(entries "")
set(index 0)
foreach(path ${FILES})
    get_filename_component(stem ${path} NAME_WE)
    get_filename_component(folder ${path} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    if(folder STREQUAL "fonts")
        string(TOUPPER ${stem} name)
        set(entry "{\"FONTS\", \"${name}\", 0, resource${index}, sizeof resource${index}}")
    elseif(folder STREQUAL "bitmaps" AND stem MATCHES "^([0-9]+)_")
        set(entry "{\"BITMAP\", \"\", ${CMAKE_MATCH_1}, resource${index}, sizeof resource${index}}")
    elseif(folder STREQUAL "icons" AND stem MATCHES "^([0-9]+)_")
        set(entry "{\"ICON\", \"\", ${CMAKE_MATCH_1}, resource${index}, sizeof resource${index}}")
    else()
        message(FATAL_ERROR "resource file without a type or number: ${path}")
    endif()
    if(folder STREQUAL "bitmaps")
        # Bitmap resources hold the device-independent bitmap without its 14-byte file header.
        file(READ ${path} magic LIMIT 2 HEX)
        if(NOT magic STREQUAL "424d")
            message(FATAL_ERROR "not a BMP file: ${path}")
        endif()
        file(READ ${path} hex OFFSET 14 HEX)
    else()
        file(READ ${path} hex HEX)
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const uint8_t resource${index}[] = {\n${bytes}};\n\n")
    string(APPEND entries "        ${entry},\n")
    math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.tmp
"// Generated from the files under resources/; do not edit.
#include \"platform/resources.h\"

#include <cstdint>

namespace {

${arrays}} // namespace

namespace platform {

std::span<const Resource> embeddedResources() {
    static const Resource table[] = {
${entries}    };
    return table;
}

} // namespace platform
")
# Only touch the output when it changed, so that an unchanged table compiles nothing.
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
