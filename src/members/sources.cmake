target_sources(vemo_core PRIVATE
    src/members/member_changes.cpp src/members/member_changes.h
    src/members/member_identity.cpp src/members/member_identity.h
)
