target_sources(vemo_core PRIVATE
    src/common/calendar_day.cpp src/common/calendar_day.h
    src/common/catch_up.cpp src/common/catch_up.h
    src/common/code_point_order.cpp src/common/code_point_order.h
    src/common/console_lines.cpp src/common/console_lines.h
    src/common/csv.cpp src/common/csv.h
    src/common/file_location.cpp src/common/file_location.h
    src/common/file_names.cpp src/common/file_names.h
    src/common/french_digits.cpp src/common/french_digits.h
    src/common/grouped_number.cpp src/common/grouped_number.h
    src/common/inert_text.cpp src/common/inert_text.h
    src/common/search_fold.cpp src/common/search_fold.h
    src/common/one_line.cpp src/common/one_line.h
    src/common/points_per_day.cpp src/common/points_per_day.h
    src/common/progress_throttle.h
    src/common/safe_file_write.cpp src/common/safe_file_write.h
    src/common/search_fold.cpp src/common/search_fold.h
    src/common/sub_team_pattern.cpp src/common/sub_team_pattern.h
    src/common/table_cells.cpp src/common/table_cells.h
    src/common/text_rules.cpp src/common/text_rules.h
    src/common/whole_number.cpp src/common/whole_number.h
    src/common/windows1252.cpp src/common/windows1252.h
)
