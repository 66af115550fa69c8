include(GNUInstallDirs)

# What both executables share: the command line and the commands run without any window.
add_library(vemo_app STATIC src/app/command_line.cpp src/app/command_line.h
    src/app/option_parser.cpp src/app/option_parser.h
    src/app/headless_commands.cpp src/app/headless_commands.h
    src/app/program_files.cpp src/app/program_files.h)
target_link_libraries(vemo_app PUBLIC vemo_core)
# Where each executable finds the other once installed (side by side in a build directory).
file(RELATIVE_PATH vemo_full_from_launcher "${CMAKE_INSTALL_FULL_BINDIR}"
    "${CMAKE_INSTALL_FULL_LIBEXECDIR}/vemo")
file(RELATIVE_PATH vemo_launcher_from_full "${CMAKE_INSTALL_FULL_LIBEXECDIR}/vemo"
    "${CMAKE_INSTALL_FULL_BINDIR}")
target_compile_definitions(vemo_app PRIVATE
    VEMO_FULL_PROGRAM_FROM_LAUNCHER="${vemo_full_from_launcher}"
    VEMO_LAUNCHER_FROM_FULL_PROGRAM="${vemo_launcher_from_full}")

# `vemo`, which users start: the core alone, so that a scheduled import does not load the
# window libraries (--as-needed drops the network library, used only by the downloads).
add_executable(vemo src/app/main.cpp)
target_link_libraries(vemo PRIVATE vemo_app)
target_link_options(vemo PRIVATE LINKER:--as-needed)
set_target_properties(vemo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The full program that `vemo` starts for the windows, the pictures and the downloads.
qt_add_executable(vemo_full src/app/full_main.cpp)
target_link_libraries(vemo_full PRIVATE vemo_app vemo_gui)
set_target_properties(vemo_full PROPERTIES OUTPUT_NAME vemo-full
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} WIN32_EXECUTABLE ON)
# Building `vemo` builds what it starts.
add_dependencies(vemo vemo_full)

add_executable(vemo_mkdb src/app/make_db.cpp src/app/option_parser.cpp src/app/option_parser.h)
target_link_libraries(vemo_mkdb PRIVATE vemo_core)

# Where the base lives when no --db is given: core side, so tests run it without a display.
target_sources(vemo_core PRIVATE src/app/default_database.cpp src/app/default_database.h)
