target_sources(vemo_gui PRIVATE
    src/month/gui/frm_mois.cpp src/month/gui/frm_mois.h src/month/gui/frm_mois.ui
)
