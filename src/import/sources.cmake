target_sources(vemo_core PRIVATE
    src/import/headless_import.cpp src/import/headless_import.h
    src/import/name_key.cpp src/import/name_key.h
)
target_sources(vemo_gui PRIVATE
    src/import/frm_path.cpp src/import/frm_path.h
)
