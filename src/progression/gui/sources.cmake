target_sources(vemo_gui PRIVATE
    src/progression/gui/frm_progression.cpp src/progression/gui/frm_progression.h
    src/progression/gui/frm_progression.ui
)
