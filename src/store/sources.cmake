target_sources(vemo_core PRIVATE
    src/store/active_folders.cpp src/store/active_folders.h
    src/store/bulk_load.cpp src/store/bulk_load.h
    src/store/database.cpp src/store/database.h
    src/store/database_files.cpp src/store/database_files.h
    src/store/database_lock.cpp src/store/database_lock.h
    src/store/day_dates.cpp src/store/day_dates.h
    src/store/engine_advice.cpp src/store/engine_advice.h
    src/store/folder_register.cpp src/store/folder_register.h
    src/store/missing_names.cpp src/store/missing_names.h
    src/store/open_failure.cpp src/store/open_failure.h
    src/store/progression_queries.cpp src/store/progression_queries.h
    src/store/rankings_store.cpp src/store/rankings_store.h
    src/store/settings_store.cpp src/store/settings_store.h
    src/store/store_error.cpp src/store/store_error.h
    src/store/write_access.cpp src/store/write_access.h
)
