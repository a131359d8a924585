# Helpers that keep each folder's CMakeLists.txt down to its sources and dependencies.

# vidoria_library(NAME SOURCES ... [DEPS ...]) defines the static library vidoria_NAME.
# Headers are included relative to src/, as "base/byte_buffer.h".
function(vidoria_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(vidoria_${name} STATIC ${ARG_SOURCES})
    target_include_directories(vidoria_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vidoria_${name} PUBLIC ${ARG_DEPS})
endfunction()

# vidoria_test(NAME SOURCES ... [DEPS ...]) defines the GoogleTest program test_NAME.
function(vidoria_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(test_${name} ${ARG_SOURCES})
    target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock
                                               GTest::gtest_main)
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS ${name} ENVIRONMENT "TZ=Europe/Berlin")
endfunction()

# vidoria_fuzz(NAME SOURCE [DEPS ...]) defines the libFuzzer target fuzz_NAME. Without
# VIDORIA_FUZZ the same source is linked with a replay driver, and CTest replays the seeds
# that vidoria-seeds writes for it, so every target stays built and exercised.
function(vidoria_fuzz name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    if(VIDORIA_FUZZ)
        add_executable(fuzz_${name} ${source})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(fuzz_${name} ${source} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
        if(VIDORIA_TESTS)
            add_test(NAME fuzz_replay_${name}
                     COMMAND fuzz_${name} ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
            set_tests_properties(fuzz_replay_${name} PROPERTIES FIXTURES_REQUIRED fuzz_seeds
                                                                LABELS fuzz)
        endif()
    endif()
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
endfunction()

# vidoria_bench(NAME SOURCES ... [DEPS ...]) defines the Google Benchmark program NAME.
function(vidoria_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, so that a new
# subsystem needs no edit outside its own folder.
function(vidoria_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# vidoria_qt_test(NAME SOURCES ... [DEPS ...] [FIXTURE NAME]) defines a GoogleTest program
# test_NAME for widgets: its main creates the QApplication, and CTest runs it on the offscreen
# platform. A FIXTURE is a CTest fixture every test requires (set up once for all of them).
function(vidoria_qt_test name)
    cmake_parse_arguments(ARG "" "FIXTURE" "SOURCES;DEPS" ${ARGN})
    add_executable(test_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/qt_test_main.cpp)
    target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} Qt6::Widgets Qt6::Test GTest::gtest
                                               GTest::gmock)
    set(fixture)
    if(ARG_FIXTURE)
        set(fixture FIXTURES_REQUIRED ${ARG_FIXTURE})
    endif()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS ${name} ${fixture}
                                    ENVIRONMENT "TZ=Europe/Berlin;QT_QPA_PLATFORM=offscreen")
endfunction()
