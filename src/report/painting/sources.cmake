target_sources(vemo_gui PRIVATE
    src/report/painting/picture_render.cpp src/report/painting/picture_render.h
)
