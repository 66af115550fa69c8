target_sources(vemo_core PRIVATE
    src/import/headless_import.cpp src/import/headless_import.h
)
target_sources(vemo_gui PRIVATE
    src/import/frm_path.cpp src/import/frm_path.h
)
