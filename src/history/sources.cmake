target_sources(vemo_core PRIVATE
    src/history/active_counts.cpp src/history/active_counts.h
    src/history/history_extract.cpp src/history/history_extract.h
    src/history/history_series.cpp src/history/history_series.h
    src/history/member_columns.cpp src/history/member_columns.h
    src/history/member_csv.cpp src/history/member_csv.h
    src/history/member_table.cpp src/history/member_table.h
    src/history/members_per_day.cpp src/history/members_per_day.h
    src/history/milestones.cpp src/history/milestones.h
    src/history/overtake_radar.cpp src/history/overtake_radar.h
    src/history/reference_days.cpp src/history/reference_days.h
    src/history/update_figures.cpp src/history/update_figures.h
    src/history/update_lines.cpp src/history/update_lines.h
    src/history/hourly_gains.cpp src/history/hourly_gains.h
    src/history/sub_teams.cpp src/history/sub_teams.h
)
