target_sources(vemo_core PRIVATE
    src/import/bzip2_blocks.cpp src/import/bzip2_blocks.h
    src/import/bzip2_chunks.cpp src/import/bzip2_chunks.h
    src/import/bzip2_parallel.cpp src/import/bzip2_parallel.h
    src/import/chunk_source.h
    src/import/daily_format.cpp src/import/daily_format.h
    src/import/headless_base.cpp src/import/headless_base.h
    src/import/headless_import.cpp src/import/headless_import.h
    src/import/import_run.cpp src/import/import_run.h
    src/import/name_key.cpp src/import/name_key.h
    src/import/plain_chunks.cpp src/import/plain_chunks.h
    src/import/score_tally.cpp src/import/score_tally.h
    src/import/summary_file.cpp src/import/summary_file.h
    src/import/summary_rules.cpp src/import/summary_rules.h
    src/import/summary_scan.cpp src/import/summary_scan.h
    src/import/summary_threads.cpp src/import/summary_threads.h
    src/import/day_source.h
    src/import/day_source_factory.cpp src/import/day_source_factory.h
    src/import/refusal_text.cpp src/import/refusal_text.h
    src/import/register_key_upgrade.cpp src/import/register_key_upgrade.h
    src/import/line_reader.cpp src/import/line_reader.h
    src/import/text_encoding.cpp src/import/text_encoding.h
    src/import/vemo_file.cpp src/import/vemo_file.h
    src/import/vemo_list_source.cpp src/import/vemo_list_source.h
    src/import/vemo_refusal.cpp src/import/vemo_refusal.h
    src/import/windows1252.cpp src/import/windows1252.h
)
