# cmake -DVERSION=<x.y.z> -DBANNER_VERSION=<x.y> -DROOT=<source folder>
#       -P check_version.cmake
# Fails unless the copies of the version that stay literal agree with the
# project's: the Python rebuild's replica of the banner, and the version of
# the changelog's newest entry. (The tool's own banner is checked by the
# command-line tests, which run it.)
file(READ ${ROOT}/bench/rebuild.py script)
string(FIND "${script}" "\"TARVELIN v${BANNER_VERSION}\\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "bench/rebuild.py does not print the banner of version ${BANNER_VERSION}")
endif()
file(STRINGS ${ROOT}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^tarvelin \\(${VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog's newest entry is not version ${VERSION}: ${newest}")
endif()
