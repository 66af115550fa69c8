target_sources(vemo_gui PRIVATE
    src/grid/grid.cpp src/grid/grid.h
    src/grid/grid_heading.cpp src/grid/grid_heading.h
    src/grid/grid_model.cpp src/grid/grid_model.h
    src/grid/ranking_columns.cpp src/grid/ranking_columns.h
    src/grid/row_copy.cpp src/grid/row_copy.h
    src/grid/twips.h
)
