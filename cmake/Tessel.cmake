# Helpers that make adding a deliverable or a test program a few lines.

# The compiler's run-time DLLs beside our binaries.
function(tessel_copy_compiler_runtime)
    set(dlls)
    foreach(name libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}")
            set(path /usr/${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32/lib/${name})
        endif()
        list(APPEND dlls ${path})
    endforeach()
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    file(COPY ${dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endfunction()

# tessel_add_dll(NAME OUTPUT_NAME file DEFS a.def b.def ... SOURCES ... LIBS ...)
# The .def fragments are joined in order into one export table.  Exports
# with a fixed argument count are listed decorated (name@bytes) and exported
# plain; the import library keeps the decorated names for callers.
function(tessel_add_dll name)
    cmake_parse_arguments(ARG "" "OUTPUT_NAME" "DEFS;SOURCES;LIBS" ${ARGN})
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    set(parts)
    foreach(d ${ARG_DEFS})
        if(IS_ABSOLUTE ${d})
            list(APPEND parts ${d})
        else()
            list(APPEND parts ${CMAKE_CURRENT_SOURCE_DIR}/${d})
        endif()
    endforeach()
    add_custom_command(OUTPUT ${def}
        COMMAND ${CMAKE_COMMAND} -DOUT=${def} "-DPARTS=${parts}" -P ${CMAKE_SOURCE_DIR}/cmake/JoinFiles.cmake
        DEPENDS ${parts} ${CMAKE_SOURCE_DIR}/cmake/JoinFiles.cmake VERBATIM)
    add_library(${name} SHARED ${ARG_SOURCES} ${def})
    # OUTPUT_NAME is the file name, as "TESSKERN.DLL" or "devpick.dll".
    get_filename_component(base ${ARG_OUTPUT_NAME} NAME_WE)
    get_filename_component(suffix ${ARG_OUTPUT_NAME} EXT)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${suffix})
    target_link_options(${name} PRIVATE -Wl,--kill-at)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -D ${ARG_OUTPUT_NAME} -l $<TARGET_LINKER_FILE:${name}>
        VERBATIM)
endfunction()

# tessel_add_test(NAME SOURCES ... LIBS ... [PROPERTIES name value ...])
# One GoogleTest program; CTest runs it under Wine (scripts/test-world.sh)
# once per test suite so that suites run in parallel without a Wine start
# per case.  PROPERTIES values are single words (a quoted list falls apart
# into words); the suites' test names are left in NAME_TESTS for
# set_tests_properties and tessel_own_world.
function(tessel_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tessel_testsupport ${ARG_LIBS})
    # Test sources are big functions of GoogleTest macros, which -O2 takes
    # three to four times longer to compile than -O1 for no gain that
    # matters: the code under test keeps its own flags.
    target_compile_options(${name} PRIVATE -O1)
    target_precompile_headers(${name} REUSE_FROM tessel_test_pch)
    set(suites)
    foreach(src ${ARG_SOURCES})
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(READ ${src} text)
        string(REGEX MATCHALL "TEST(_F|_P)?\\([ \t\r\n]*[A-Za-z0-9_]+" found "${text}")
        foreach(f ${found})
            string(REGEX REPLACE "TEST(_F|_P)?\\([ \t\r\n]*" "" suite "${f}")
            list(APPEND suites ${suite})
        endforeach()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    endforeach()
    list(REMOVE_DUPLICATES suites)
    set(tests)
    foreach(suite ${suites})
        add_test(NAME ${name}.${suite}
                 COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/test-world.sh ${CMAKE_BINARY_DIR}
                         $<TARGET_FILE:${name}> --gtest_filter=${suite}.*:*/${suite}.*
                 WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        set_tests_properties(${name}.${suite} PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
        list(APPEND tests ${name}.${suite})
    endforeach()
    set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# tessel_own_world(TEST ...): the tests run in a Wine world of their own (an
# X server, prefix, drive R: and sound sink, see scripts/test-world.sh): for
# tests that set display modes, type keys, play into the sound sink or put a
# CD on drive R:.  Nothing of theirs is shared, so they need no lock; each
# takes one of the test command's world slots (about one per two cores), since
# a world keeps more than a core busy under emulation.
# They are the suite's long tests and wait on one another for world slots,
# so CTest starts them first (a higher COST runs earlier; a COST set before
# stays); the quick in-process tests fill the cores meanwhile.
function(tessel_own_world)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT TESSEL_WORLD=own)
    set_property(TEST ${ARGN} PROPERTY RESOURCE_GROUPS worlds:1)
    foreach(test ${ARGN})
        get_test_property(${test} COST cost)
        if(NOT cost)
            set_tests_properties(${test} PROPERTIES COST 100)
        endif()
    endforeach()
endfunction()

# tessel_add_benchmark(NAME SOURCES ... LIBS ...)
# A program that measures speed; never run by CTest (scripts/bench.sh runs
# every one of them under Wine).
function(tessel_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # Every benchmark reads the shared clocks (bench_clock.h).
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    set_property(GLOBAL APPEND PROPERTY TESSEL_BENCHMARKS ${name})
endfunction()

# tessel_link_runtime(target): links a program against the console runtime
# tessel3d.  The runtime loads at a fixed place below 16 MB (0x00A00000 to
# about 0x00E90000); a program image that reaches into it would push the
# runtime elsewhere and its load would fail, so programs are based at 16 MB.
function(tessel_link_runtime target)
    target_link_libraries(${target} PRIVATE tessel3d)
    target_link_options(${target} PRIVATE -Wl,--image-base=0x01000000)
endfunction()
