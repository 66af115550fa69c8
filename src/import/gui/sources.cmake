target_sources(vemo_gui PRIVATE
    src/import/gui/frm_path.cpp src/import/gui/frm_path.h src/import/gui/frm_path.ui
    src/import/gui/frm_wait_maj.cpp src/import/gui/frm_wait_maj.h src/import/gui/frm_wait_maj.ui
    src/import/gui/import_session.h
    src/import/gui/window_import.cpp src/import/gui/window_import.h
    src/import/gui/window_team_import.cpp src/import/gui/window_team_import.h
)
