target_sources(vemo_core PRIVATE
    src/commands/exit_status.h
    src/commands/headless_base.cpp src/commands/headless_base.h
    src/commands/writable_base.cpp src/commands/writable_base.h
    src/commands/headless_history.cpp src/commands/headless_history.h
    src/commands/headless_import.cpp src/commands/headless_import.h
    src/commands/headless_progression.cpp src/commands/headless_progression.h
)
