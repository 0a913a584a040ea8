# The layers of the source tree: each folder with the folders whose headers its files may
# include besides its own ("engine/*" stands for every folder below engine/). The engine's
# libraries link along this table, one library a layer, and the test layer_includes fails
# on any include that it does not allow.
set(QUORBIX_LAYERS
  "engine/platform="
  "engine/store=engine/platform"
  "engine/readers=engine/platform"
  "engine/indexing=engine/readers,engine/store,engine/platform"
  "engine/search=engine/store,engine/platform"
  "engine/core=engine/indexing,engine/search,engine/readers,engine/store,engine/platform"
  "engine/interface=engine/core,engine/indexing,engine/search,engine/readers,engine/store,engine/platform"
  # The front end drives the engine through automation and links none of it; it reads
  # the engine's interface headers, and the wizard, the help and the result links the
  # document type table.
  "frontend/ui="
  "frontend/help=frontend/ui,engine/readers"
  "frontend/engine_client=frontend/ui,engine/interface"
  "frontend/wizard=frontend/ui,frontend/engine_client,engine/interface,engine/readers"
  "frontend/main=frontend/ui,frontend/engine_client,frontend/wizard,frontend/help,engine/interface,engine/readers"
  "tests/support=engine/*"
  "tests/*=tests/*,engine/*,frontend/*"
  "bench=engine/*,frontend/engine_client,tests/*"
  "tools/typelib=engine/interface")

# quorbix_layer_allowed(folder out): the folders that folder's files may include from,
# its own among them; out is left empty when the folder is in no row.
function(quorbix_layer_allowed folder out)
  set(allowed)
  foreach(row IN LISTS QUORBIX_LAYERS)
    string(REPLACE "=" ";" parts "${row}")
    list(GET parts 0 layer)
    string(REPLACE "*" ".*" pattern "^${layer}$")
    if(folder MATCHES "${pattern}")
      list(LENGTH parts count)
      if(count GREATER 1)
        list(GET parts 1 below)
        string(REPLACE "," ";" allowed "${below}")
      endif()
      list(APPEND allowed ${folder})
      set(${out} ${allowed} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()
