target_sources(vemo_core PRIVATE
    src/import/directory_import.cpp src/import/directory_import.h
    src/import/history_recorder.cpp src/import/history_recorder.h
    src/import/import_run.cpp src/import/import_run.h
    src/import/team_import.cpp src/import/team_import.h
    src/import/update_recorder.cpp src/import/update_recorder.h
    src/import/yesterday_backfill.cpp src/import/yesterday_backfill.h
)
