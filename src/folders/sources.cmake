target_sources(vemo_core PRIVATE
    src/folders/folder_actions.cpp src/folders/folder_actions.h
)
target_sources(vemo_gui PRIVATE
    src/folders/frm_plieurs.cpp src/folders/frm_plieurs.h src/folders/frm_plieurs.ui
)
