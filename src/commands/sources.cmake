target_sources(vemo_core PRIVATE
    src/commands/headless_alerts.cpp src/commands/headless_alerts.h
    src/commands/headless_base.cpp src/commands/headless_base.h
    src/commands/headless_fetch.cpp src/commands/headless_fetch.h
    src/commands/headless_history.cpp src/commands/headless_history.h
    src/commands/headless_import.cpp src/commands/headless_import.h
    src/commands/headless_progression.cpp src/commands/headless_progression.h
)
