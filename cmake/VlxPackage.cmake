# The Debian package that `make package` builds with CPack from the program's
# install rules: velmora_<version>_amd64.deb. Everything under /usr; the
# program, its application library, helper programs and native libraries in
# the private folder VLX_INSTALL_PROGRAM_DIR, the command on the PATH a link
# to the program, the desktop entry and icon in the system's folders. It has
# no maintainer scripts: installing and removing it touches nothing outside
# the files it lists, so removing it leaves every user's library, settings and
# media alone (dpkg's triggers refresh the menus and icon caches).

install(FILES ${PROJECT_SOURCE_DIR}/assets/velmora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/logo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME velmora.svg)

set(VLX_PACKAGE_MAINTAINER "Velmora <support@velmora.app>")
set(vlx_package_doc ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${vlx_package_doc})

# Debian asks every package for its copyright terms and, for a package that
# is its own upstream, a changelog in Debian's format, compressed.
set(vlx_terms ${PROJECT_SOURCE_DIR}/assets/AGREEMENT.md ${PROJECT_SOURCE_DIR}/assets/THIRD_PARTY_NOTICES.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vlx_terms})
file(READ ${PROJECT_SOURCE_DIR}/assets/AGREEMENT.md vlx_agreement)
file(READ ${PROJECT_SOURCE_DIR}/assets/THIRD_PARTY_NOTICES.md vlx_notices)
file(WRITE ${vlx_package_doc}/copyright
     "Velmora\nMaintainer: ${VLX_PACKAGE_MAINTAINER}\n\n${vlx_agreement}\n${vlx_notices}\n"
     "On Debian systems the full texts of the common licences named above are in\n"
     "/usr/share/common-licenses/Apache-2.0, /usr/share/common-licenses/CC0-1.0,\n"
     "/usr/share/common-licenses/GPL-2, /usr/share/common-licenses/GPL-3,\n"
     "/usr/share/common-licenses/LGPL-2.1, /usr/share/common-licenses/LGPL-3 and\n"
     "/usr/share/common-licenses/MPL-1.1.\n")
# The date follows SOURCE_DATE_EPOCH when it is set, so such a build is
# reproducible.
string(TIMESTAMP vlx_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${vlx_package_doc}/changelog
     "velmora (${PROJECT_VERSION}) stable; urgency=medium\n\n"
     "  * Velmora ${PROJECT_VERSION}. What it brings is under \"What's new\" in the\n"
     "    program's Help.\n\n"
     " -- ${VLX_PACKAGE_MAINTAINER}  ${vlx_changelog_date}\n")
execute_process(COMMAND gzip -9nf ${vlx_package_doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${vlx_package_doc}/copyright ${vlx_package_doc}/changelog.gz DESTINATION share/doc/velmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR VLX)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VLX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal media library organiser")
# CPack puts the summary on the Description line, this below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora indexes TV, film and home-media folders into an encrypted library\n"
    "database, works out from file and folder names which show, episode or film\n"
    "each file is, and renames and organises files with an undo log. Around that\n"
    "it probes and converts media with FFmpeg, makes and syncs subtitles, audits\n"
    "media servers and keeps backups.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# The libraries the program links come from dpkg-shlibdeps; what it runs or
# loads by name is named here: FFmpeg's programs, Qt's SVG plugin (the icons),
# and the keyring library that QtKeychain opens by name for the secure store.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libqt6svg6, libsecret-1-0")
# The speech model, the file manager opener, further image formats and the GL
# drivers for the player: the program runs without them, with less.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pocketsphinx-en-us, xdg-utils, qt6-image-formats-plugins, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tesseract-ocr")

include(CPack)
