# The Windows installer, cross-built with mingw-w64 in <build>/windows once tools/mingw-toolchain has
# built the static Qt, OpenSSL and QuaZip it links (CI builds them; so can anyone, see the README).
# It reuses this build's image generator and server settings; the Wine test runs what it makes.
option(INSTALLTOOL_WINDOWS_BUILD "Cross-build the Windows installer when the mingw libraries are built" ON)
if(NOT INSTALLTOOL_WINDOWS_BUILD OR WIN32)
    return()
endif()
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/mingw-toolchain/build.sh --cached
    OUTPUT_VARIABLE mingw_prefixes OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE mingw_missing ERROR_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE mingw_result)
if(NOT mingw_result EQUAL 0)
    message(STATUS "No Windows installer: ${mingw_missing} (tools/mingw-toolchain/build.sh builds it)")
    return()
endif()
message(STATUS "Windows installer with the mingw libraries in ${mingw_prefixes}")

include(ExternalProject)
set(windows_launchers)
foreach(language C CXX)
    if(CMAKE_${language}_COMPILER_LAUNCHER)
        list(APPEND windows_launchers -DCMAKE_${language}_COMPILER_LAUNCHER=${CMAKE_${language}_COMPILER_LAUNCHER})
    endif()
endforeach()
string(REPLACE ";" "|" mingw_prefixes "${mingw_prefixes}")
string(REPLACE ";" "|" windows_brands "${INSTALLTOOL_WINDOWS_BRANDS}")
set(INSTALLTOOL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows_installer
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${INSTALLTOOL_WINDOWS_DIR}
    LIST_SEPARATOR |
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
        -DINSTALLTOOL_MINGW_PREFIXES=${mingw_prefixes}
        -DCMAKE_BUILD_TYPE=Release
        ${windows_launchers}
        -DINSTALLTOOL_HOST_IMAGEGEN=$<TARGET_FILE:imagegen>
        -DINSTALLTOOL_SERVER_URL=${INSTALLTOOL_SERVER_URL}
        -DINSTALLTOOL_ALLOW_HTTP=${INSTALLTOOL_ALLOW_HTTP}
        -DINSTALLTOOL_PUBLIC_KEY=${INSTALLTOOL_PUBLIC_KEY}
        -DINSTALLTOOL_WINDOWS_BRANDS=${windows_brands}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS imagegen)
