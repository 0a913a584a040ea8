# Checks of the result pages beyond engine_tests.
#
# engine_tests leaves result pages in a folder when QUORBIX_PAGE_DIR names one;
# search_pages then reads them with readers from outside the project: html5lib
# for the HTML pages and unrtf for the RTF pages. In the Windows build the pages
# are written by the Windows program under Wine and read here on the host.

set(QUORBIX_PAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/search_pages)
if(WIN32)
  # The same folder as the Windows program sees it: Wine's drive Z: is the root.
  set(QUORBIX_PAGE_DIR_FOR_TESTS "Z:${QUORBIX_PAGE_DIR}")
else()
  set(QUORBIX_PAGE_DIR_FOR_TESTS "${QUORBIX_PAGE_DIR}")
endif()

# The system's Python, which has html5lib, ahead of any other on the PATH.
find_program(QUORBIX_PYTHON3 python3 HINTS /usr/bin)
find_program(QUORBIX_UNRTF unrtf)

add_test(NAME search_pages_clear
         COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUORBIX_PAGE_DIR})
set_tests_properties(search_pages_clear PROPERTIES FIXTURES_SETUP search_page_folder)

set_property(TEST engine_tests APPEND PROPERTY ENVIRONMENT
             "QUORBIX_PAGE_DIR=${QUORBIX_PAGE_DIR_FOR_TESTS}")
set_property(TEST engine_tests APPEND PROPERTY FIXTURES_REQUIRED search_page_folder)
set_property(TEST engine_tests APPEND PROPERTY FIXTURES_SETUP search_pages)

if(QUORBIX_PYTHON3 AND QUORBIX_UNRTF)
  add_test(NAME search_pages
           COMMAND ${QUORBIX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/check_pages.py
                   ${QUORBIX_PAGE_DIR} ${QUORBIX_UNRTF} special-paths indexed-tree)
  set_tests_properties(search_pages PROPERTIES FIXTURES_REQUIRED search_pages)
else()
  message(WARNING "python3 or unrtf not found: the result pages are not read by outside readers")
endif()
