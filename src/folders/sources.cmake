target_sources(vemo_gui PRIVATE
    src/folders/frm_plieurs.cpp src/folders/frm_plieurs.h
)
