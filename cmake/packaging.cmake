# Installation rules and the Debian package.
# `cmake --build build --target package` writes vemo_<version>_<arch>.deb into the build
# directory; scripts/check_package.sh builds it and runs the Debian checks on it.
include(GNUInstallDirs)

# The desktop entry's and the AppStream component's name: it must not change once released,
# or menus and software centres lose track of the program.
set(VEMO_APP_ID "fr.vemo.vemo")
set(VEMO_MAINTAINER "Mainteneurs de vemo <maintainers@users.noreply.c-seed-463bb38c.example>"
    CACHE STRING "Maintainer field of the Debian package")
# AppStream wants a web address for the screenshot; until the project's pages are published
# the placeholder's reserved domain says that none exists yet.
set(VEMO_SCREENSHOT_URL "https://vemo.invalid/docs/screenshot-main.png"
    CACHE STRING "Published address of docs/screenshot-main.png, for the AppStream metadata")

set(vemo_packaging_dir "${CMAKE_BINARY_DIR}/packaging")
set(vemo_source_packaging "${CMAKE_CURRENT_SOURCE_DIR}/packaging")

# The template of the user's base: written afresh, so that the base used beside the
# executable in the build directory (which may hold a team's data) is never shipped.
set(vemo_template "${vemo_packaging_dir}/vemo - base.mdb")
add_custom_command(OUTPUT "${vemo_template}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${vemo_packaging_dir}"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${vemo_template}"
    COMMAND vemo_mkdb "${vemo_template}"
    DEPENDS vemo_mkdb "${CMAKE_CURRENT_SOURCE_DIR}/data/schema.sql"
    COMMENT "Modèle de la base : ${vemo_template}"
    VERBATIM)

# Debian compresses manual pages and the changelog with gzip -9n: no name, no time stamp,
# so the package is the same from one build to the next.
set(vemo_gzipped "")
function(vemo_gzip source output)
    get_filename_component(dir "${output}" DIRECTORY)
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip "${source}" "${output}"
        DEPENDS "${source}"
        VERBATIM)
    set(vemo_gzipped ${vemo_gzipped} "${output}" PARENT_SCOPE)
endfunction()

set(vemo_man_pages man1/vemo.1 man1/vemo_mkdb.1 fr/man1/vemo.1 fr/man1/vemo_mkdb.1)
foreach(page ${vemo_man_pages})
    vemo_gzip("${CMAKE_CURRENT_SOURCE_DIR}/man/${page}" "${vemo_packaging_dir}/man/${page}.gz")
endforeach()
vemo_gzip("${vemo_source_packaging}/changelog" "${vemo_packaging_dir}/changelog.gz")

configure_file("${vemo_source_packaging}/${VEMO_APP_ID}.metainfo.xml.in"
    "${vemo_packaging_dir}/${VEMO_APP_ID}.metainfo.xml" @ONLY)

add_custom_target(vemo_package_files ALL DEPENDS "${vemo_template}" ${vemo_gzipped})

# The hardening Debian builds its own packages with: the binaries' relocations read-only and
# resolved at start, and buffer checks on the C library's string and memory functions (these
# need an optimised build and would only get in the sanitizers' way).
foreach(target vemo vemo_mkdb)
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
endforeach()
if(NOT VEMO_SANITIZE AND NOT VEMO_FUZZ)
    foreach(target vemo_core vemo_gui vemo_app vemo vemo_mkdb)
        target_compile_definitions(${target} PRIVATE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endforeach()
endif()

install(TARGETS vemo vemo_mkdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${vemo_source_packaging}/${VEMO_APP_ID}.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${vemo_source_packaging}/icons/vemo.svg"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${vemo_source_packaging}/icons/vemo-48.png"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME vemo.png)
install(FILES "${vemo_packaging_dir}/${VEMO_APP_ID}.metainfo.xml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${vemo_template}" DESTINATION ${CMAKE_INSTALL_DATADIR}/vemo)
install(FILES "${vemo_packaging_dir}/man/man1/vemo.1.gz" "${vemo_packaging_dir}/man/man1/vemo_mkdb.1.gz"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${vemo_packaging_dir}/man/fr/man1/vemo.1.gz"
    "${vemo_packaging_dir}/man/fr/man1/vemo_mkdb.1.gz"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
# The daily run and the hourly one, user services and their timers; not enabled: the user
# turns one on with systemctl --user enable --now vemo-quotidien.timer (or vemo-horaire.timer).
# The day's publication follows the daily run.
install(FILES "${vemo_source_packaging}/systemd/vemo-quotidien.service"
    "${vemo_source_packaging}/systemd/vemo-quotidien.timer"
    "${vemo_source_packaging}/systemd/vemo-publication.service"
    "${vemo_source_packaging}/systemd/vemo-horaire.service"
    "${vemo_source_packaging}/systemd/vemo-horaire.timer"
    DESTINATION lib/systemd/user)
install(FILES "${vemo_source_packaging}/copyright" "${vemo_packaging_dir}/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${VEMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEMO_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the file dialog, the buttons of a message, a text box's menu) are French only
# with Qt's translations: without them a fresh desktop shows "Save", "Cancel", "Copy". Added to
# what dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Members' names hold emoji: without a colour emoji font they show as empty boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "suivi quotidien des membres d'une équipe Folding@Home")
set(CPACK_PACKAGE_DESCRIPTION [=[
vemo aide la personne qui anime une équipe Folding@Home à suivre ses membres,
les « plieurs », d'un jour à l'autre. Il importe le classement du jour de
l'équipe (liste Vemo, ou résumé quotidien officiel de Folding@Home en texte ou
compressé en bzip2) et le montre à côté de celui de la veille.

Il tient le registre des plieurs inscrits, calcule la progression du jour et
garde l'historique de tous les jours importés. Des commandes sans fenêtre
servent aux tâches planifiées. Toutes les données restent dans une seule base
SQLite, dans le dossier de l'utilisateur.]=])
include(CPack)
