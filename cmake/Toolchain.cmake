# The compiler flags that everybody and CI share, the toolkit, and the precompiled headers.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/sonarix)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../lib/sonarix")
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

set(SONARIX_SANITIZERS "" CACHE STRING "What -fsanitize= receives, e.g. address,undefined")
option(SONARIX_FUZZ "Instrument the code for libFuzzer and build the fuzz targets" OFF)

if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(SONARIX_CCACHE ccache)
    if(SONARIX_CCACHE)
        set(CMAKE_CXX_COMPILER_LAUNCHER
            env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${SONARIX_CCACHE})
        add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    endif()
endif()

add_compile_options(-fPIC -pthread -fno-semantic-interposition -fno-math-errno -ffp-contract=off
                    -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
add_link_options(-fuse-ld=mold -pthread)
include_directories(${PROJECT_SOURCE_DIR}/source)

if(SONARIX_SANITIZERS)
    add_compile_options(-fsanitize=${SONARIX_SANITIZERS} -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${SONARIX_SANITIZERS})
endif()
if(SONARIX_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(PkgConfig REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Test)

set(standard_headers
    <algorithm> <array> <atomic> <bit> <chrono> <cmath> <condition_variable> <cstdint> <cstring> <deque> <functional>
    <limits> <list> <map> <memory> <mutex> <numbers> <numeric> <optional> <set> <span> <string> <string_view> <thread>
    <tuple> <unordered_map> <unordered_set> <utility> <variant> <vector>)

# Builds a precompiled header once, for sonarix_use_precompiled_header to hand to many targets.
function(sonarix_add_precompiled_header name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "HEADERS;LIBRARIES")
    add_library(pch_${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(pch_${name} PUBLIC ${ARG_LIBRARIES})
    target_precompile_headers(pch_${name} PRIVATE ${standard_headers} ${ARG_HEADERS})
endfunction()

function(sonarix_use_precompiled_header target name)
    get_target_property(libraries pch_${name} INTERFACE_LINK_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${libraries})
    target_precompile_headers(${target} REUSE_FROM pch_${name})
endfunction()

sonarix_add_precompiled_header(core HEADERS <QtCore> LIBRARIES Qt5::Core Qt5::Gui)
sonarix_add_precompiled_header(widgets HEADERS <QtWidgets> LIBRARIES Qt5::Widgets)
