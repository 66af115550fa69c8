# The program, as a library and a thin main (the tests link the library to read the table of
# commands): the table, the reading of the line, --help, the application object each command
# needs, the windows' start.
add_library(vemo_app STATIC src/app/command_table.cpp src/app/command_table.h
    src/app/option_table.cpp src/app/command_line.cpp src/app/command_line.h
    src/app/usage_text.cpp src/app/command_runs.cpp src/app/command_runs.h
    src/app/window_run.cpp src/app/program.cpp src/app/program.h
    src/app/option_parser.cpp src/app/option_parser.h)
target_link_libraries(vemo_app PUBLIC vemo_gui)

qt_add_executable(vemo src/app/main.cpp)
target_link_libraries(vemo PRIVATE vemo_app)
set_target_properties(vemo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    WIN32_EXECUTABLE ON)

add_executable(vemo_mkdb src/app/make_db.cpp src/app/option_parser.cpp src/app/option_parser.h)
target_link_libraries(vemo_mkdb PRIVATE vemo_core)
