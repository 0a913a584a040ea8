# Checks of the index build beyond engine_tests.

if(WIN32)
  # The Word reader's tests run against a stand-in for Word's automation object, a DLL
  # placed beside engine_tests and registered by the tests themselves while they run.
  set(QUORBIX_WORD_STANDIN_DIR $<TARGET_FILE_DIR:engine_tests>)
  add_subdirectory(support/word_standin)
  add_dependencies(engine_tests word_standin)
  target_compile_definitions(engine_test_objects PRIVATE QUORBIX_WORD_STANDIN_DLL="word_standin.dll")
endif()

if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  # Under Wine a directory link can only be made on the Unix side (CreateSymbolicLink
  # creates nothing there), where Wine shows it as a directory. This prepares such a tree
  # and runs the build's link test over it.
  set(QUORBIX_LINK_TREE ${CMAKE_CURRENT_BINARY_DIR}/link_tree)
  add_test(NAME index_build_link_tree
    COMMAND sh -c "rm -rf '${QUORBIX_LINK_TREE}' && mkdir -p '${QUORBIX_LINK_TREE}/a' '${QUORBIX_LINK_TREE}/b' && echo found > '${QUORBIX_LINK_TREE}/a/f.txt' && ln -s .. '${QUORBIX_LINK_TREE}/a/up' && ln -s ../a '${QUORBIX_LINK_TREE}/b/side' && ln -s . '${QUORBIX_LINK_TREE}/b/self' && mkdir '${QUORBIX_LINK_TREE}/c' && ln -s ../a '${QUORBIX_LINK_TREE}/c/l1' && ln -s ../a '${QUORBIX_LINK_TREE}/c/l2' && ln -s ../a '${QUORBIX_LINK_TREE}/c/l3' && ln -s ../a '${QUORBIX_LINK_TREE}/c/l4' && ln -s ../a '${QUORBIX_LINK_TREE}/c/l5'")
  set_tests_properties(index_build_link_tree PROPERTIES FIXTURES_SETUP unix_link_tree)
  string(REPLACE "/" "\\" QUORBIX_LINK_TREE_DOS "Z:${QUORBIX_LINK_TREE}")
  add_test(NAME index_build_unix_links
    COMMAND engine_tests --gtest_filter=BuildTest.DirectoryLinks*)
  set_tests_properties(index_build_unix_links PROPERTIES
    FIXTURES_REQUIRED unix_link_tree
    ENVIRONMENT "QUORBIX_LINK_TREE=${QUORBIX_LINK_TREE_DOS}")
endif()
