target_sources(vemo_core PRIVATE
    src/publish/post_parts.cpp src/publish/post_parts.h
    src/publish/post_run.cpp src/publish/post_run.h
    src/publish/post_service.cpp src/publish/post_service.h
    src/publish/publication_settings.cpp src/publish/publication_settings.h
)
