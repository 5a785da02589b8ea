# Which server addresses the build accepts: cmake -DMODULE=<cmake/ServerTrust.cmake> -P tst_servertrust.cmake
# Each case: address | INSTALLTOOL_ALLOW_HTTP | accepted (1) or refused (0).
set(cases
    "https://downloads.example.com/Setup_install/|OFF|1"
    "https://127.0.0.1:8443/Setup_install/|OFF|1"
    "http://127.0.0.1:8765/Setup_install/|OFF|1"
    "http://127.4.5.6/Setup_install/|OFF|1"
    "http://localhost:8080/Setup_install/|OFF|1"
    "http://[::1]:8080/Setup_install/|OFF|1"
    "http://downloads.example.com/Setup_install/|OFF|0"
    "http://127.0.0.1.example.com/Setup_install/|OFF|0"
    "http://localhost.example.com/Setup_install/|OFF|0"
    "http://10.0.0.1/Setup_install/|OFF|0"
    "ftp://downloads.example.com/Setup_install/|OFF|0"
    "HTTP://downloads.example.com/Setup_install/|OFF|0"
    "http://downloads.example.com/Setup_install/|ON|1"
    "ftp://downloads.example.com/Setup_install/|ON|0")
set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 url)
    list(GET fields 1 allow)
    list(GET fields 2 accepted)
    execute_process(COMMAND ${CMAKE_COMMAND} -DURL=${url} -DALLOW_HTTP=${allow} -P ${MODULE}
        RESULT_VARIABLE result ERROR_VARIABLE error)
    if(accepted AND NOT result EQUAL 0)
        message("FAIL: ${url} (allow http ${allow}) refused: ${error}")
        math(EXPR failures "${failures} + 1")
    elseif(NOT accepted AND (result EQUAL 0 OR NOT error MATCHES "must be an https address"))
        message("FAIL: ${url} (allow http ${allow}) not refused with the reason: ${error}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} server address cases failed")
endif()
