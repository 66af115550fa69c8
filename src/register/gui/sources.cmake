target_sources(vemo_gui PRIVATE
    src/register/gui/member_grid_columns.h
    src/register/gui/frm_plieurs.cpp src/register/gui/frm_plieurs.h src/register/gui/frm_plieurs.ui
    src/register/gui/frm_plieurs_actions.cpp
    src/register/gui/frm_plieurs_lists.cpp
)
