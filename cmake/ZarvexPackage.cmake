# The Debian package: `cpack -G DEB` in a build directory makes zarvex_VERSION_ARCH.deb of what
# `cmake --install` puts in place, under /usr. Its library dependencies come from
# dpkg-shlibdeps; the SoundFont the built-in synthesizer plays is one more.
set(CPACK_PACKAGE_NAME zarvex)
set(CPACK_PACKAGE_VENDOR "The Zarvex developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emulator of the NES console")
# Lines of at most 79 characters, as the package's description shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Zarvex loads iNES cartridge images (mappers 0 to 3) and runs their 6502
programs on an approximate machine. The sound channels' pitches play as MIDI
notes, and battery-backed cartridge RAM is kept in battery files. It comes
with its own demo cartridge and zarvex-run, which runs a cartridge without a
window.")
set(CPACK_PACKAGE_CONTACT "The Zarvex developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian files emulators under otherosfs; its games section is for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS timgm6mb-soundfont)
# The Python package imports NumPy.
if(ZARVEX_PYTHON)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", python3, python3-numpy")
endif()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Folders the package shares with the system stay root's, mode 755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
