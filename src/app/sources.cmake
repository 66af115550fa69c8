qt_add_executable(vemo src/app/main.cpp src/app/command_line.cpp src/app/command_line.h
    src/app/option_parser.cpp src/app/option_parser.h)
target_link_libraries(vemo PRIVATE vemo_gui)
set_target_properties(vemo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} WIN32_EXECUTABLE ON)

add_executable(vemo_mkdb src/app/make_db.cpp src/app/option_parser.cpp src/app/option_parser.h)
target_link_libraries(vemo_mkdb PRIVATE vemo_core)

# Where the base lives when no --db is given: core side, so tests run it without a display.
target_sources(vemo_core PRIVATE src/app/default_database.cpp src/app/default_database.h)
