# The installer's code lies in rooms: each folder of src/ that holds code is one static library of
# the files it lists, and its headers are reached as "<folder>/<header>" only by the targets that
# link it. A room links only the rooms below it, so an include that runs upward finds no header
# and the build stops there; tools/check-layers.py says the same of the include lines themselves.
function(installtool_add_room folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;ROOMS;LIBRARIES" ${ARGN})
    string(REPLACE "/" "_" id "${folder}")
    # The room's headers, and only they, under their folder name: one link each into the build.
    set(view ${CMAKE_BINARY_DIR}/rooms/${id})
    file(REMOVE_RECURSE ${view})
    set(sources)
    foreach(source ${ARG_SOURCES})
        if(IS_ABSOLUTE ${source})
            # Generated in the build, as the compiled-in resources are.
            list(APPEND sources ${source})
            continue()
        endif()
        set(path ${PROJECT_SOURCE_DIR}/src/${folder}/${source})
        list(APPEND sources ${path})
        if(source MATCHES "\\.h$")
            get_filename_component(link_folder ${view}/${folder}/${source} DIRECTORY)
            file(MAKE_DIRECTORY ${link_folder})
            file(CREATE_LINK ${path} ${view}/${folder}/${source} SYMBOLIC COPY_ON_ERROR)
        endif()
    endforeach()
    add_library(installtool_${id} STATIC ${sources})
    target_include_directories(installtool_${id} PUBLIC ${view})
    set(rooms ${ARG_ROOMS})
    list(TRANSFORM rooms REPLACE "/" "_")
    list(TRANSFORM rooms PREPEND installtool_)
    target_link_libraries(installtool_${id} PUBLIC ${rooms} ${ARG_LIBRARIES})
    target_compile_definitions(installtool_${id} PRIVATE QT_NO_CAST_FROM_BYTEARRAY)
endfunction()
