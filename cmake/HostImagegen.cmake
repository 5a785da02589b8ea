# The image generator of a cross build: the one a host build names in INSTALLTOOL_HOST_IMAGEGEN, or
# else one built here for the build machine with its own compiler and Qt.
set(INSTALLTOOL_HOST_IMAGEGEN "" CACHE FILEPATH "imagegen built for the build machine (empty: build one)")
add_executable(imagegen IMPORTED GLOBAL)
if(INSTALLTOOL_HOST_IMAGEGEN)
    set_target_properties(imagegen PROPERTIES IMPORTED_LOCATION ${INSTALLTOOL_HOST_IMAGEGEN})
    return()
endif()

include(ExternalProject)
set(host_launcher)
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(host_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(host_imagegen
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/imagegen
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-imagegen
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release ${host_launcher}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target imagegen
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/host-imagegen/imagegen
    INSTALL_COMMAND "")
set_target_properties(imagegen PROPERTIES IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/host-imagegen/imagegen)
add_dependencies(imagegen host_imagegen)
