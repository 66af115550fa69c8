target_sources(vemo_core PRIVATE
    src/streams/bzip2_blocks.cpp src/streams/bzip2_blocks.h
    src/streams/bzip2_chunks.cpp src/streams/bzip2_chunks.h
    src/streams/bzip2_parallel.cpp src/streams/bzip2_parallel.h
    src/streams/chunk_source.h
    src/streams/plain_chunks.cpp src/streams/plain_chunks.h
)
