# The script engine's part of TESSKERN.DLL (listed relative to framework/kernel).
set(SCRIPT_DEFS ../script/exports.def)
set(SCRIPT_SOURCES
    ../script/variables.cpp
    ../script/expression.cpp
    ../script/parfile.cpp
    ../script/arguments.cpp
    ../script/report.cpp
    ../script/executor.cpp
    ../script/control.cpp
    ../script/values.cpp
    ../script/arithmetic.cpp
    ../script/bits.cpp
    ../script/strings.cpp
    ../script/memory.cpp
    ../script/buffers.cpp
    ../script/arrays.cpp
    ../script/files.cpp
    ../script/registry.cpp
    ../script/random.cpp
    ../script/startup.cpp
    ../script/shutdown.cpp
    ../script/events.cpp
    ../script/exports.cpp
    ../script/libraries.cpp)
set(SCRIPT_LIBS shell32 advapi32)
