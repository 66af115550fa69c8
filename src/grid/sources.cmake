target_sources(vemo_gui PRIVATE
    src/grid/grid.cpp src/grid/grid.h
    src/grid/grid_model.cpp src/grid/grid_model.h
    src/grid/twips.h
)
