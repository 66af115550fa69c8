target_sources(vemo_gui PRIVATE
    src/fetch/gui/frm_telechargement.cpp src/fetch/gui/frm_telechargement.h
    src/fetch/gui/frm_telechargement.ui
)
