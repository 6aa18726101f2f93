# The Debian package of Vistel3: `cpack -G DEB` in the build folder. It holds everything the
# project installs (the program, the diagram control, the staging tool, the terms action and
# the data); it asks for the terms of use through debconf before it unpacks, and its
# maintainer scripts run the staging tool around upgrades. What it writes at run time lives in
# /var/lib/vistel3 and goes at purge.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistel3)
set(CPACK_PACKAGE_VENDOR "Kalmoor")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration software for the AS-i safety monitor")
set(CPACK_PACKAGE_DESCRIPTION
  "Builds the configuration of an AS-i safety monitor from function blocks,\nchecks it, writes it into the monitor over a serial line, reads it back,\nteaches code tables and shows the monitor's diagnosis online.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kalmoor Vistel team <vistel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The terms are asked for from the preinst.
set(CPACK_DEBIAN_PACKAGE_PREDEPENDS "debconf (>= 0.5) | debconf-2.0")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/Install/debian/config
  ${PROJECT_BINARY_DIR}/Install/debian/templates
  ${PROJECT_SOURCE_DIR}/Install/debian/preinst
  ${PROJECT_SOURCE_DIR}/Install/debian/postinst
  ${PROJECT_SOURCE_DIR}/Install/debian/prerm
  ${PROJECT_SOURCE_DIR}/Install/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
