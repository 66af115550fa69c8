target_sources(vemo_gui PRIVATE
    src/report/gui/frm_rapport.cpp src/report/gui/frm_rapport.h
    src/report/gui/frm_rapport.ui
    src/report/gui/picture_render.cpp src/report/gui/picture_render.h
)
