target_sources(vemo_gui PRIVATE
    src/report/gui/frm_rapport.cpp src/report/gui/frm_rapport.h
    src/report/gui/frm_rapport.ui
)
