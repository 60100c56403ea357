# The Debian package of the suite, made by CPack from the install rules (see scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnbeck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnbeck developers")
set(CPACK_PACKAGE_CONTACT "Tarnbeck developers <tarnbeck@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "in/out board for small offices")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarnbeck shows a small office who is in or away, why, and when they will\n"
    "be back. A receptionist's board shows the whole staff in one coloured grid;\n"
    "everyone sets their own status from their desk; a reminder at log-on offers\n"
    "to check a person back in; every absence goes to a history log that can be\n"
    "filtered, printed and exported. All programs share the tables of one office\n"
    "folder.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(TARNBECK_MAKER_ADDRESS)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARNBECK_MAKER_ADDRESS}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/service/conffiles)
include(CPack)
