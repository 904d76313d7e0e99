# Helpers shared by every deliverable's CMakeLists.txt.

# Sources that cannot share a unity batch with the others of their target
# (helpers of the same name in an anonymous namespace, overloads that
# become ambiguous), by file name, so that an entry survives a move between
# folders. Each compiles on its own.
set(KVN_UNITY_SKIP
  CChartStack.cpp CDataPool.cpp CDataRecord.cpp DataRecordTest.cpp CFillStyle.cpp CFlagEventShape.cpp
  CFuzzyDateTime.cpp CPools.cpp CShadow.cpp CalendarNames.cpp ConnectorPropertiesTest.cpp
  DateFormat.cpp DateParse.cpp DateValuesTest.cpp DurationTest.cpp FileLayer.cpp FuzzyDateTest.cpp
  GenealogyLibrary.cpp GeometryTest.cpp HostileGeometryTest.cpp HtmlReportTest.cpp
  ImageFillTest.cpp ImagingGoldenTest.cpp LabelTemplate.cpp PaintCommandsTest.cpp
  PictureDecodingTest.cpp PngCodec.cpp Region.cpp SaveImageTest.cpp SzFuncParserTest.cpp
  VBitmap.cpp ValueJournalTest.cpp cEVENTProperties.cpp cEVENT_Text.cpp
)

# _kvn_unity_skips(<source>...): marks the sources named in KVN_UNITY_SKIP.
function(_kvn_unity_skips)
  foreach(src IN LISTS ARGN)
    get_filename_component(name ${src} NAME)
    if(name IN_LIST KVN_UNITY_SKIP)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kvn_sources(<out-var> <dir>...): the .cpp files of the given folders
# (relative to the calling CMakeLists.txt). Sources are globbed per folder
# so that adding a file to a subsystem needs no build-file edit; CONFIGURE_DEPENDS
# re-runs the glob on every build.
function(kvn_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(SORT all)
  _kvn_unity_skips(${all})
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# _kvn_reaches(<out-var> <wanted> <targets>...): TRUE when one of the targets
# is <wanted> or links it, directly or through the libraries it links.
function(_kvn_reaches out wanted)
  set(queue ${ARGN})
  set(seen)
  while(queue)
    list(POP_FRONT queue t)
    if(t STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(l AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# kvn_add_test_dir(<dir> LABEL <label> [LIBS <targets>...])
# Builds every .cpp of <dir> (relative to the calling CMakeLists.txt) into one
# GoogleTest executable named after its path (kvnlib/tests/model -> kvnlib_tests_model) and registers
# its cases with CTest under the label. The test's data folder is <dir>/data,
# passed in as KVN_TEST_DATA_DIR; each test gets a private scratch folder via
# KVN_TEST_TMP_DIR under the build tree. Every test executable links the
# test-support library (testsupport/); those that reach the foundations get
# the fixed locale, those that reach the core library its fixture too.
function(kvn_add_test_dir dir)
  cmake_parse_arguments(T "" "LABEL" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(SORT srcs)  # the unity batches must not depend on the file system's order
  if(NOT srcs)
    return()
  endif()
  _kvn_unity_skips(${srcs})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  string(REPLACE "/" "_" name "${rel}")
  add_executable(${name} ${srcs})
  set(support kvntestsupport)
  _kvn_reaches(with_foundation kvnfoundation ${T_LIBS})
  _kvn_reaches(with_kvnlib kvnlib ${T_LIBS})
  if(with_foundation)
    list(APPEND support kvntestsupport_dates)
  endif()
  if(with_kvnlib)
    list(APPEND support kvntestsupport_library)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${support} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KVN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data"
    KVN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KVN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Listing the tests of a sanitized program on a busy machine can take
    # far longer than the default five seconds.
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${T_LABEL}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KVN_TEST_TMP_DIR=${PROJECT_BINARY_DIR}/test-tmp"
               TIMEOUT 300)
endfunction()
