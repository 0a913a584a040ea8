# Checks of the result pages beyond engine_tests.
