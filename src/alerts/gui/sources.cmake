target_sources(vemo_gui PRIVATE
    src/alerts/gui/frm_alertes.cpp src/alerts/gui/frm_alertes.h
    src/alerts/gui/frm_alertes.ui
)
