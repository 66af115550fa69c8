target_sources(vemo_core PRIVATE
    src/import/headless_import.cpp src/import/headless_import.h
    src/import/import_run.cpp src/import/import_run.h
    src/import/name_key.cpp src/import/name_key.h
    src/import/day_source.h
    src/import/line_reader.cpp src/import/line_reader.h
    src/import/text_encoding.cpp src/import/text_encoding.h
    src/import/vemo_file.cpp src/import/vemo_file.h
    src/import/vemo_list_source.cpp src/import/vemo_list_source.h
    src/import/vemo_refusal.cpp src/import/vemo_refusal.h
    src/import/windows1252.cpp src/import/windows1252.h
)
target_sources(vemo_gui PRIVATE
    src/import/frm_path.cpp src/import/frm_path.h src/import/frm_path.ui
    src/import/frm_wait_maj.cpp src/import/frm_wait_maj.h src/import/frm_wait_maj.ui
    src/import/import_session.cpp src/import/import_session.h
    src/import/window_import.cpp src/import/window_import.h
)
