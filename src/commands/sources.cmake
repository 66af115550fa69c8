target_sources(vemo_core PRIVATE
    src/commands/exit_status.h
    src/commands/headless_alerts.cpp src/commands/headless_alerts.h
    src/commands/writable_base.cpp src/commands/writable_base.h
    src/commands/command_file.cpp src/commands/command_file.h
    src/commands/headless_chart.cpp src/commands/headless_chart.h
    src/commands/headless_fetch.cpp src/commands/headless_fetch.h
    src/commands/headless_goal.cpp src/commands/headless_goal.h
    src/commands/headless_history.cpp src/commands/headless_history.h
    src/commands/headless_import.cpp src/commands/headless_import.h
    src/commands/headless_json.cpp src/commands/headless_json.h
    src/commands/headless_month.cpp src/commands/headless_month.h
    src/commands/headless_publish.cpp src/commands/headless_publish.h
    src/commands/headless_progression.cpp src/commands/headless_progression.h
    src/commands/headless_report.cpp src/commands/headless_report.h
    src/commands/headless_signature.cpp src/commands/headless_signature.h
    src/commands/report_output.cpp src/commands/report_output.h
    src/commands/headless_team_import.cpp src/commands/headless_team_import.h
    src/commands/headless_teams.cpp src/commands/headless_teams.h
    src/commands/headless_updates.cpp src/commands/headless_updates.h
)
