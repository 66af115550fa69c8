target_sources(vemo_core PRIVATE
    src/commands/headless_base.cpp src/commands/headless_base.h
    src/commands/headless_history.cpp src/commands/headless_history.h
    src/commands/headless_import.cpp src/commands/headless_import.h
    src/commands/headless_progression.cpp src/commands/headless_progression.h
    src/commands/headless_team_import.cpp src/commands/headless_team_import.h
    src/commands/headless_teams.cpp src/commands/headless_teams.h
)
