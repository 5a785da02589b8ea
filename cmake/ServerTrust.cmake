# What the installer trusts of its download server: the address it may be built for and the public
# key its signed manifest is checked with.

# Refuses (configure error) a server address that travels in the clear: only https, or http to this
# machine, or http when allow_http is set.
function(installtool_check_server_url url allow_http)
    if(url MATCHES "^https://")
        return()
    endif()
    if(url MATCHES "^http://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?/")
        return()
    endif()
    if(allow_http AND url MATCHES "^http://")
        return()
    endif()
    message(FATAL_ERROR "INSTALLTOOL_SERVER_URL must be an https address (or http on 127.0.0.1, "
        "localhost or [::1]): ${url}\nAnyone on the network path could replace what the installer "
        "fetches over plain http; set INSTALLTOOL_ALLOW_HTTP=ON to build for it all the same.")
endfunction()

# Sets out_var to the Ed25519 public key of the PEM file key_file in base64 (its DER form), or to an
# empty text when key_file is empty.
function(installtool_read_public_key key_file out_var)
    if(key_file STREQUAL "")
        set(${out_var} "" PARENT_SCOPE)
        return()
    endif()
    if(NOT EXISTS "${key_file}")
        message(FATAL_ERROR "INSTALLTOOL_PUBLIC_KEY names no file: ${key_file}")
    endif()
    file(STRINGS "${key_file}" lines)
    list(FILTER lines EXCLUDE REGEX "^-----")
    string(JOIN "" base64 ${lines})
    # The fixed DER prefix of an Ed25519 SubjectPublicKeyInfo, then the 32 key bytes: 60 characters.
    string(LENGTH "${base64}" length)
    if(NOT base64 MATCHES "^MCowBQYDK2VwAyEA[A-Za-z0-9+/]+=$" OR NOT length EQUAL 60)
        message(FATAL_ERROR "INSTALLTOOL_PUBLIC_KEY is not an Ed25519 public key in PEM form: ${key_file}")
    endif()
    set(${out_var} "${base64}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DURL=... [-DALLOW_HTTP=ON] -P ServerTrust.cmake): only the address check.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    installtool_check_server_url("${URL}" "${ALLOW_HTTP}")
    return()
endif()

option(INSTALLTOOL_ALLOW_HTTP "Allow a plain http server address other than this machine" OFF)
installtool_check_server_url("${INSTALLTOOL_SERVER_URL}" "${INSTALLTOOL_ALLOW_HTTP}")

# The build makes a key pair of its own and signs the sample server tree with it, so that the demo
# and the tests run signed. A distributor names the public key of the key that signs the real
# server instead (empty: nothing is checked, as for a server without a manifest).
set(INSTALLTOOL_SAMPLE_KEY_DIR ${CMAKE_BINARY_DIR}/signing)
set(INSTALLTOOL_PUBLIC_KEY ${INSTALLTOOL_SAMPLE_KEY_DIR}/sample-public.pem CACHE FILEPATH
    "Ed25519 public key (PEM) the server's manifest must be signed with; empty: no check")
set(INSTALLTOOL_SIGNING_KEY ${INSTALLTOOL_SAMPLE_KEY_DIR}/sample-private.pem CACHE FILEPATH
    "Ed25519 private key (PEM) that signs the sample server tree")
if(NOT EXISTS ${INSTALLTOOL_SAMPLE_KEY_DIR}/sample-private.pem)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/../tools/signtree/signtree.py keygen
            --private ${INSTALLTOOL_SAMPLE_KEY_DIR}/sample-private.pem
            --public ${INSTALLTOOL_SAMPLE_KEY_DIR}/sample-public.pem
        RESULT_VARIABLE keygen_result)
    if(NOT keygen_result EQUAL 0)
        message(FATAL_ERROR "The build's sample signing key could not be made")
    endif()
endif()
installtool_read_public_key("${INSTALLTOOL_PUBLIC_KEY}" INSTALLTOOL_MANIFEST_KEY)

# Makes target (an executable that runs the installer's start-up) check the server's manifest with
# the key named by INSTALLTOOL_PUBLIC_KEY.
function(installtool_use_manifest_key target)
    target_compile_definitions(${target} PRIVATE "INSTALLTOOL_MANIFEST_KEY=\"${INSTALLTOOL_MANIFEST_KEY}\"")
endfunction()
