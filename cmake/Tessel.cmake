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
# One GoogleTest program, which CTest runs under Wine (scripts/test-world.sh):
# the suites in worlds of their own as tessel_own_world and tessel_one_world
# say, all the others together as one test, NAME.  Under emulation every
# start of a program translates all the code it runs once more: one start
# per suite cost the in-process suites four times their processor time, and
# a world per suite a quarter more than one world per program.  The tests
# are added once the whole tree is read, when it is known which suites need
# a world; NAME_TESTS lists every suite's name (NAME.Suite) for those
# functions and tessel_test_properties.  PROPERTIES values are single words
# (a quoted list falls apart into words).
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
    set_property(GLOBAL PROPERTY TESSEL_SUITES_${name} ${suites})
    set_property(GLOBAL PROPERTY TESSEL_PROPERTIES_${name} ${ARG_PROPERTIES})
    tessel_defer(_tessel_add_ctests ${name})
    list(TRANSFORM suites PREPEND ${name}. OUTPUT_VARIABLE tests)
    set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# tessel_defer(COMMAND ARGS...): runs the command once the whole tree is
# read, after the ones deferred before it.
function(tessel_defer)
    set(call)
    foreach(word ${ARGN})
        string(APPEND call " [==[${word}]==]")
    endforeach()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==] CALL ${call})")
endfunction()

function(_tessel_add_ctests name)
    get_property(suites GLOBAL PROPERTY TESSEL_SUITES_${name})
    get_property(alone GLOBAL PROPERTY TESSEL_WORLD_${name})
    get_property(together GLOBAL PROPERTY TESSEL_TOGETHER_${name})
    get_property(properties GLOBAL PROPERTY TESSEL_PROPERTIES_${name})
    set(run bash ${CMAKE_SOURCE_DIR}/scripts/test-world.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:${name}>)
    set(others)
    set(joined)
    set(skip)
    foreach(suite ${suites})
        set(filter ${suite}.* */${suite}.*)
        if(suite IN_LIST together)
            list(APPEND joined ${filter})
            list(APPEND skip ${filter})
        elseif(suite IN_LIST alone)
            list(JOIN filter : filter)
            add_test(NAME ${name}.${suite} COMMAND ${run} --gtest_filter=${filter}
                     WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
            set_tests_properties(${name}.${suite} PROPERTIES TIMEOUT 300 ${properties})
            list(APPEND skip ${filter})
        else()
            list(APPEND others ${suite})
        endif()
    endforeach()
    if(joined)
        list(JOIN joined : joined)
        add_test(NAME ${name}.world COMMAND ${run} --gtest_filter=${joined}
                 WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        set_tests_properties(${name}.world PROPERTIES TIMEOUT 900 ${properties})
    endif()
    if(others)
        list(JOIN skip : skip)
        set(filter *)
        if(skip)
            set(filter *-${skip})
        endif()
        add_test(NAME ${name} COMMAND ${run} --gtest_filter=${filter}
                 WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        set_tests_properties(${name} PROPERTIES TIMEOUT 600 ${properties})
    endif()
endfunction()

# tessel_test_properties(TEST ... PROPERTIES name value ...): set_tests_properties
# for the tests of tessel_add_test, which exist only once the tree is read.
function(tessel_test_properties)
    tessel_defer(set_tests_properties ${ARGN})
endfunction()

# tessel_own_world(TEST ...): each suite (NAME.Suite) runs as a test of its
# own in a Wine world of its own (an X server, prefix, drive R: and sound
# sink, see scripts/test-world.sh): for tests that set display modes, type
# keys, play into the sound sink or put a CD on drive R:.  Nothing of theirs
# is shared, so they need no lock; each takes one of the test command's
# world slots (about one per two cores), since a world keeps more than a
# core busy under emulation.  They are the suite's long tests and wait on
# one another for world slots, so CTest starts them first (a higher COST
# runs earlier; a COST set before stays); the quick in-process tests fill
# the cores meanwhile.  For the game runs, each long, that run side by side.
function(tessel_own_world)
    _tessel_note_suites(WORLD ${ARGN})
    tessel_defer(_tessel_mark_world ${ARGN})
endfunction()

# tessel_one_world(TEST ...): the suites, all of one program, run together
# as one test, NAME.world, in one world of their own: for the short ones.
function(tessel_one_world)
    _tessel_note_suites(TOGETHER ${ARGN})
    tessel_defer(_tessel_mark_world ${program}.world)
endfunction()

# Adds each test's suite (NAME.Suite) to the list TESSEL_<kind>_NAME that
# _tessel_add_ctests reads; leaves the last NAME in `program`.
macro(_tessel_note_suites kind)
    foreach(test ${ARGN})
        string(REPLACE "." ";" parts ${test})
        list(GET parts 0 program)
        list(GET parts 1 suite)
        set_property(GLOBAL APPEND PROPERTY TESSEL_${kind}_${program} ${suite})
    endforeach()
endmacro()

function(_tessel_mark_world)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT TESSEL_WORLD=own)
    set_property(TEST ${ARGN} APPEND PROPERTY LABELS world)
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
