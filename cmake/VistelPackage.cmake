# The Debian package of Vistel3: `cpack -G DEB` in the build folder. It holds everything the
# project installs (the program, the diagram control, the staging tool and the data); its
# maintainer scripts run the staging tool around upgrades and removal.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistel3)
set(CPACK_PACKAGE_VENDOR "Kalmoor")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration software for the AS-i safety monitor")
set(CPACK_PACKAGE_DESCRIPTION
  "Builds the configuration of an AS-i safety monitor from function blocks, checks it, writes it\ninto the monitor over a serial line, reads it back, teaches code tables and shows the\nmonitor's diagnosis online.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kalmoor Vistel team <vistel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/Install/debian/preinst
  ${PROJECT_SOURCE_DIR}/Install/debian/postinst
  ${PROJECT_SOURCE_DIR}/Install/debian/prerm
  ${PROJECT_SOURCE_DIR}/Install/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
