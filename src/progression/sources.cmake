target_sources(vemo_core PRIVATE
    src/progression/progression.cpp src/progression/progression.h
    src/progression/progression_csv.cpp src/progression/progression_csv.h
    src/progression/progression_table.cpp src/progression/progression_table.h
)
