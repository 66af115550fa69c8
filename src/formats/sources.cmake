target_sources(vemo_core PRIVATE
    src/formats/daily_format.cpp src/formats/daily_format.h
    src/formats/day_source.h
    src/formats/day_source_factory.cpp src/formats/day_source_factory.h
    src/formats/line_reader.cpp src/formats/line_reader.h
    src/formats/refusal_text.cpp src/formats/refusal_text.h
    src/formats/score_tally.cpp src/formats/score_tally.h
    src/formats/summary_file.cpp src/formats/summary_file.h
    src/formats/summary_records.h
    src/formats/summary_rules.cpp src/formats/summary_rules.h
    src/formats/summary_scan.cpp src/formats/summary_scan.h
    src/formats/summary_threads.cpp src/formats/summary_threads.h
    src/formats/team_summary.cpp src/formats/team_summary.h
    src/formats/text_encoding.cpp src/formats/text_encoding.h
    src/formats/vemo_file.cpp src/formats/vemo_file.h
    src/formats/vemo_list_source.cpp src/formats/vemo_list_source.h
    src/formats/vemo_refusal.cpp src/formats/vemo_refusal.h
)
