target_sources(vemo_core PRIVATE
    src/register/member_actions.cpp src/register/member_actions.h
    src/register/name_key.cpp src/register/name_key.h
    src/register/register_key_upgrade.cpp src/register/register_key_upgrade.h
)
