find_package(GTest REQUIRED)
include(GoogleTest)

# tessarine_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [LABELS <labels...>]
#                    [TIMEOUT <seconds>])
# One GoogleTest executable per test file group, its cases discovered by CTest.
function(tessarine_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
    tessarine_set_warnings(${name})
    target_compile_definitions(${name} PRIVATE
        TESSARINE_TEST_CASES_DIR="${PROJECT_SOURCE_DIR}/tests/cases"
        TESSARINE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
        TESSARINE_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    set(labels ${ARG_LABELS})
    if(NOT labels)
        set(labels unit)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    gtest_discover_tests(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} DISCOVERY_TIMEOUT 60)
endfunction()
