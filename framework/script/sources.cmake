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
    ../script/time.cpp
    ../script/random.cpp
    ../script/startup.cpp
    ../script/shutdown.cpp
    ../script/palettes.cpp
    ../script/page.cpp
    ../script/page_draw.cpp
    ../script/page_copy.cpp
    ../script/colour.cpp
    ../script/cursor_file.cpp
    ../script/page_windows.cpp
    ../script/dissolve.cpp
    ../script/page_hooks.cpp
    ../script/events.cpp
    ../script/window_proc.cpp
    ../script/exports.cpp
    ../script/libraries.cpp)
set(SCRIPT_LIBS shell32 advapi32)
