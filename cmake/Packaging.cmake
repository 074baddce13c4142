# CPack: a Debian package from the Linux builds, a zip from the Windows ones.

set(CPACK_PACKAGE_NAME primi)
set(CPACK_PACKAGE_VENDOR "the primi developers")
set(CPACK_PACKAGE_CONTACT "${PRIMI_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list primes and factorise numbers at the console")
set(CPACK_PACKAGE_DESCRIPTION
    "Two small interactive console programs with Italian texts: elencora asks for an
upper limit and lists every prime up to it, one per line; fattorizza asks for a
number and writes its factorisation into prime powers, one line per prime.")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(CPACK_SYSTEM_NAME win32)
    else()
        set(CPACK_SYSTEM_NAME win64)
    endif()
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PRIMI_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION math)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # One package of what every install gets, but the plain licence, and the Debian
    # changelog and copyright that only the package gets.
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
        "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
endif()

include(CPack)
