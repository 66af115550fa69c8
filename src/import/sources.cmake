target_sources(vemo_core PRIVATE
    src/import/headless_import.cpp src/import/headless_import.h
    src/import/import_run.cpp src/import/import_run.h
    src/import/name_key.cpp src/import/name_key.h
    src/import/day_source.h
    src/import/register_key_upgrade.cpp src/import/register_key_upgrade.h
    src/import/line_reader.cpp src/import/line_reader.h
    src/import/text_encoding.cpp src/import/text_encoding.h
    src/import/vemo_file.cpp src/import/vemo_file.h
    src/import/vemo_list_source.cpp src/import/vemo_list_source.h
    src/import/vemo_refusal.cpp src/import/vemo_refusal.h
    src/import/windows1252.cpp src/import/windows1252.h
)
