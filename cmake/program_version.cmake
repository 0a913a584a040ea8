# The program's version, for every part of the build that shows it: quorbix.exe's
# version resource and about box (through frontend/ui/program_version.h) and the
# installer with its uninstall entry. It comes from the project() call at the top.
# The engine library keeps its own fixed 1.0.0.1.
set(QUORBIX_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(QUORBIX_FILE_VERSION ${QUORBIX_VERSION}.0)

# The about box shows the third number with four digits: 1.3.0 reads "1.3.0000".
string(LENGTH "${PROJECT_VERSION_PATCH}" _qx_patch_digits)
if(_qx_patch_digits GREATER 4)
  message(FATAL_ERROR "The third version number has more than four digits")
endif()
string(SUBSTRING "0000${PROJECT_VERSION_PATCH}" ${_qx_patch_digits} 4 _qx_revision)
set(QUORBIX_ABOUT_VERSION_TEXT
    "Version : ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${_qx_revision}")
unset(_qx_patch_digits)
unset(_qx_revision)

configure_file(${PROJECT_SOURCE_DIR}/frontend/ui/program_version.h.in
               ${PROJECT_BINARY_DIR}/frontend/ui/program_version.h @ONLY)
