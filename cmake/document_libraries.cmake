# zlib, minizip and expat for the readers of zip packages and their XML parts, as the
# target quorbix_document_libraries. Natively Debian's -dev packages; for the Windows
# build zlib is Debian's mingw-w64 package and minizip and expat are compiled here, and
# linked statically, from Debian's source packages that tools/windows-deps.sh fetches.
if(WIN32)
  set(QUORBIX_DEPS_DIR ${CMAKE_SOURCE_DIR}/build/deps CACHE PATH
      "Where tools/windows-deps.sh unpacked Debian's sources of minizip and expat")
  foreach(probe minizip/unzip.c expat/expat/lib/xmlparse.c)
    if(NOT EXISTS ${QUORBIX_DEPS_DIR}/${probe})
      message(FATAL_ERROR "${QUORBIX_DEPS_DIR}/${probe} missing: run tools/setup.sh")
    endif()
  endforeach()
  find_library(QUORBIX_ZLIB NAMES libz.a REQUIRED)

  # zip.c writes the packages of the tests.
  add_library(quorbix_minizip STATIC ${QUORBIX_DEPS_DIR}/minizip/unzip.c
                                     ${QUORBIX_DEPS_DIR}/minizip/zip.c
                                     ${QUORBIX_DEPS_DIR}/minizip/ioapi.c)
  # Included as <minizip/unzip.h>, as Debian's package installs it.
  target_include_directories(quorbix_minizip PUBLIC ${QUORBIX_DEPS_DIR})
  target_compile_options(quorbix_minizip PRIVATE -w)
  target_link_libraries(quorbix_minizip PUBLIC ${QUORBIX_ZLIB})

  foreach(option EXPAT_BUILD_TOOLS EXPAT_BUILD_EXAMPLES EXPAT_BUILD_TESTS EXPAT_SHARED_LIBS
                 EXPAT_BUILD_DOCS EXPAT_BUILD_PKGCONFIG EXPAT_ENABLE_INSTALL)
    set(${option} OFF CACHE BOOL "" FORCE)
  endforeach()
  # Debian's patches test "XML_DTD == 1", as its own (autotools) build defines it; expat's
  # CMake configuration would define it empty. So the definition comes from here instead.
  set(EXPAT_DTD OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORBIX_DEPS_DIR}/expat/expat ${CMAKE_BINARY_DIR}/deps/expat EXCLUDE_FROM_ALL)
  target_compile_options(expat PRIVATE -w)
  target_compile_definitions(expat PRIVATE XML_DTD=1)
  set(QUORBIX_XML_LIBRARY expat)
  set(QUORBIX_ZIP_LIBRARY quorbix_minizip)
else()
  find_package(ZLIB REQUIRED)
  find_package(EXPAT REQUIRED)
  find_path(QUORBIX_MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
  find_library(QUORBIX_MINIZIP NAMES libminizip.a minizip REQUIRED)
  add_library(quorbix_minizip INTERFACE)
  target_include_directories(quorbix_minizip INTERFACE ${QUORBIX_MINIZIP_INCLUDE})
  target_link_libraries(quorbix_minizip INTERFACE ${QUORBIX_MINIZIP} ZLIB::ZLIB)
  set(QUORBIX_XML_LIBRARY EXPAT::EXPAT)
  set(QUORBIX_ZIP_LIBRARY quorbix_minizip)
endif()

add_library(quorbix_document_libraries INTERFACE)
target_link_libraries(quorbix_document_libraries INTERFACE ${QUORBIX_ZIP_LIBRARY}
                                                           ${QUORBIX_XML_LIBRARY})
# Both builds of expat have the DTD code, and with it the entity expansion limits, whose
# calls its header declares only under this name.
target_compile_definitions(quorbix_document_libraries INTERFACE XML_DTD=1)
