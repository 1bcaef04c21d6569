# Compile settings shared by every target of our own code.
add_library(tempril_settings INTERFACE)
target_compile_features(tempril_settings INTERFACE cxx_std_20)
target_compile_options(tempril_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast)
# QT_MESSAGELOGCONTEXT: our messages carry their source file and line, also in release builds.
target_compile_definitions(tempril_settings INTERFACE
    QT_MESSAGELOGCONTEXT QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    TEMPRIL_VERSION_TEXT="${PROJECT_VERSION}"
    TEMPRIL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    TEMPRIL_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    TEMPRIL_VERSION_PATCH=${PROJECT_VERSION_PATCH})

# Sanitizer and fuzzer instrumentation, shared by our own code and the generated EDAM code.
add_library(tempril_instrument INTERFACE)
if(TEMPRIL_SANITIZE)
    list(JOIN TEMPRIL_SANITIZE "," _tempril_san)
    target_compile_options(tempril_instrument INTERFACE -fsanitize=${_tempril_san} -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    target_link_options(tempril_instrument INTERFACE -fsanitize=${_tempril_san})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Thrift's protocol templates, instantiated in our own code, load enum values read off the wire before
        # they check them.
        target_compile_options(tempril_instrument INTERFACE
            -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/thrift-ignorelist.txt)
    endif()
endif()
if(TEMPRIL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TEMPRIL_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage for libFuzzer in every library; only the fuzz targets link the fuzzer's own main.
    target_compile_options(tempril_instrument INTERFACE -fsanitize=fuzzer-no-link)
    target_link_options(tempril_instrument INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_link_libraries(tempril_settings INTERFACE tempril_instrument)

# One static library per source folder; sources are picked up from the folder itself.
function(tempril_add_library name)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC tempril_settings)
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()
