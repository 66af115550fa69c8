target_sources(vemo_gui PRIVATE
    src/widgets/busy_state.cpp src/widgets/busy_state.h
    src/widgets/chart_parts.h
    src/widgets/chart_setup.cpp src/widgets/chart_setup.h
    src/widgets/design_font.cpp src/widgets/design_font.h
    src/widgets/escape_closes.cpp src/widgets/escape_closes.h
    src/widgets/file_saving.cpp src/widgets/file_saving.h
    src/widgets/french_value_axis.cpp src/widgets/french_value_axis.h
    src/widgets/french_translations.cpp src/widgets/french_translations.h
    src/widgets/frm_wait.cpp src/widgets/frm_wait.h src/widgets/frm_wait.ui
    src/widgets/message_box.cpp src/widgets/message_box.h
    src/widgets/window_place.cpp src/widgets/window_place.h
)
