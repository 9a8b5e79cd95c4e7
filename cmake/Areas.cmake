# An area is a folder of source/ that has a CMakeLists.txt. Its top folder decides its tier, and each tier is one
# shared library made of the objects of its areas.

set(SONARIX_TIERS foundation framework product)

function(sonarix_tier_of path result)
    if(path MATCHES "^(base|components)(/|$)")
        set(${result} foundation PARENT_SCOPE)
    elseif(path MATCHES "^qtx(/|$)")
        set(${result} framework PARENT_SCOPE)
    else()
        set(${result} product PARENT_SCOPE)
    endif()
endfunction()

# Declares the calling folder, with all below it, as an area. Its target is its path with underscores (qtx_dialogs),
# and the files of the same folder under tests/ become the executable test_<target>.
#   PACKAGES   pkg-config modules
#   QT         Qt modules beyond those of the tier
#   LIBRARIES  other libraries to link
function(sonarix_area)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "" "PACKAGES;QT;LIBRARIES")
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/source ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE / _ target ${path})
    sonarix_tier_of(${path} tier)

    set(libraries ${ARG_LIBRARIES})
    foreach(package ${ARG_PACKAGES})
        if(NOT TARGET PkgConfig::${package})
            pkg_check_modules(${package} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
        endif()
        list(APPEND libraries PkgConfig::${package})
    endforeach()
    foreach(module ${ARG_QT})
        find_package(Qt5 REQUIRED COMPONENTS ${module} GLOBAL)
        list(APPEND libraries Qt5::${module})
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/source/app/main.cpp)
    add_library(${target} OBJECT ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF SONARIX_PATH ${path}
                                               SONARIX_LIBRARIES "${libraries}")
    target_link_libraries(${target} PRIVATE ${libraries})
    if(tier STREQUAL foundation)
        sonarix_use_precompiled_header(${target} core)
    else()
        sonarix_use_precompiled_header(${target} widgets)
    endif()

    target_sources(sonarix_${tier} PRIVATE $<TARGET_OBJECTS:${target}>)
    target_link_libraries(sonarix_${tier} PRIVATE ${libraries})
    set_property(GLOBAL APPEND PROPERTY SONARIX_AREAS ${target})
endfunction()

# Creates the three libraries and fills them with every area found under source/.
function(sonarix_add_tiers)
    foreach(tier ${SONARIX_TIERS})
        add_library(sonarix_${tier} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
        # The sanitizers' runtime lives in the executable, so its symbols are open in a library.
        if(NOT SONARIX_SANITIZERS)
            target_link_options(sonarix_${tier} PRIVATE LINKER:--no-undefined)
        endif()
    endforeach()
    target_link_libraries(sonarix_foundation PUBLIC Qt5::Core Qt5::Gui)
    target_link_libraries(sonarix_framework PUBLIC sonarix_foundation Qt5::Widgets)
    target_link_libraries(sonarix_product PUBLIC sonarix_framework)

    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/source/CMakeLists.txt)
    foreach(list ${lists})
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
