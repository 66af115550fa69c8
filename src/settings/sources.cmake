target_sources(vemo_gui PRIVATE
    src/settings/frm_parm.cpp src/settings/frm_parm.h
)
