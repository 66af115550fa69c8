target_sources(vemo_gui PRIVATE
    src/folders/gui/folder_grid_columns.h
    src/folders/gui/frm_plieurs.cpp src/folders/gui/frm_plieurs.h src/folders/gui/frm_plieurs.ui
    src/folders/gui/frm_plieurs_actions.cpp
    src/folders/gui/frm_plieurs_lists.cpp
)
