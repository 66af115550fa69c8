target_sources(vemo_gui PRIVATE
    src/folders/gui/frm_plieurs.cpp src/folders/gui/frm_plieurs.h src/folders/gui/frm_plieurs.ui
)
