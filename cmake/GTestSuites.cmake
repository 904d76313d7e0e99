# Registers a GoogleTest executable's tests with CTest, one CTest test per
# test suite (named <executable>.<suite>, run with --gtest_filter=<suite>.*).
#
# Included by CTest just before it runs the tests (see kvn_add_test_dir in
# Kvn.cmake): it lists the executable's tests with --gtest_list_tests,
# writes the add_test() calls to TESTS_FILE and includes it; the list is
# made again only when the executable (or these settings) changed. A suite's cases
# share one process, which matters most under the sanitizers, where starting a
# process (loading the libraries, fontconfig, the leak check at its end)
# costs more than most cases; the cases still run in a fresh process per suite,
# and every suite's fixture puts back the state it changed.
#
# Expects: EXECUTABLE, TESTS_FILE, TARGET_NAME, WORKING_DIR, LABELS,
# ENVIRONMENT (a ;-list), TIMEOUT, DISCOVERY_TIMEOUT.

if(NOT EXISTS "${EXECUTABLE}")
  add_test("${TARGET_NAME}_NOT_BUILT" "${TARGET_NAME}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${TESTS_FILE}" OR NOT "${TESTS_FILE}" IS_NEWER_THAN "${EXECUTABLE}"
   OR NOT "${TESTS_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
   OR NOT "${TESTS_FILE}" IS_NEWER_THAN "${CMAKE_PARENT_LIST_FILE}")
  execute_process(
    COMMAND "${EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT ${DISCOVERY_TIMEOUT}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}${listing_errors}")
  endif()
  # A suite is a line that does not start with a space: "Suite." or, for
  # typed and parameterised suites, "Prefix/Suite/0.  # TypeParam = ...".
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      # A suite whose name starts with DISABLED_ runs nothing.
      if(NOT suite MATCHES "^DISABLED_")
        list(APPEND suites "${suite}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(script "")
  foreach(suite IN LISTS suites)
    set(name "${TARGET_NAME}.${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES\n"
      "  WORKING_DIRECTORY [==[${WORKING_DIR}]==]\n"
      "  LABELS [==[${LABELS}]==]\n"
      "  ENVIRONMENT [==[${ENVIRONMENT}]==]\n"
      "  TIMEOUT ${TIMEOUT})\n")
  endforeach()
  if(NOT suites)
    string(APPEND script "add_test([==[${TARGET_NAME}_NO_TESTS]==] [==[${TARGET_NAME}_NO_TESTS]==])\n")
  endif()
  file(WRITE "${TESTS_FILE}" "${script}")
endif()
include("${TESTS_FILE}")
