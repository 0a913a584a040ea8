# Checks of the index build beyond engine_tests.
