# Checks the include layering of the core library; run as a test with
#   cmake -DSOURCE_DIR=<project root> "-DLAYERS=base;styles;..." -P CheckLayers.cmake
#
# LAYERS lists the folders of kvnlib/ lowest first. A file in kvnlib/<folder>/
# may include, by root-relative quoted path, only from
#   kvnlib/foundation/, platform/, Penrune/, and kvnlib/<folder>/ or a folder
#   listed before it;
# kvnlib/foundation/ itself only from kvnlib/foundation/ and platform/win/.
# A quoted include that is not root-relative (a bare or "../" path) is refused
# too, since it would pass by the check. The tests under kvnlib/tests/ are not
# bound by the order (they put the layers together), but they, every library
# file and the vector library Penrune/ must include no Qt header.
#
# Prints every offending file with its line and include, and fails when there
# is one.

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR and LAYERS are required")
endif()

set(include_re "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"])")
# Qt's module folders (<QtCore/...>) and its class headers (<QString>, "QWidget").
set(qt_re "^[<\"](Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*(\\.h)?[>\"]|qt[a-z]*\\.h[>\"])")

set(problems "")

# The quoted includes of one file, as a list of "line:include" entries.
function(read_includes file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${include_re}")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(check_qt file includes)
  foreach(inc IN LISTS includes)
    if(inc MATCHES "${qt_re}")
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      set(problems "${problems}${rel}: includes Qt header ${inc}\n" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The include prefixes a file of the given kvnlib folder may use.
function(allowed_prefixes folder out)
  if(folder STREQUAL "foundation")
    set(${out} "kvnlib/foundation/;platform/win/" PARENT_SCOPE)
    return()
  endif()
  set(allowed "kvnlib/foundation/;platform/;Penrune/")
  foreach(layer IN LISTS LAYERS)
    list(APPEND allowed "kvnlib/${layer}/")
    if(layer STREQUAL folder)
      break()
    endif()
  endforeach()
  set(${out} "${allowed}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE kvnlib_files "${SOURCE_DIR}/kvnlib/*.h" "${SOURCE_DIR}/kvnlib/*.cpp")
list(SORT kvnlib_files)
foreach(file IN LISTS kvnlib_files)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  read_includes("${file}" includes)
  check_qt("${file}" "${includes}")
  string(REGEX MATCH "^kvnlib/([^/]+)/" folder_match "${rel}")
  set(folder "${CMAKE_MATCH_1}")
  if(folder STREQUAL "tests" OR folder STREQUAL "")
    continue()
  endif()
  if(NOT folder STREQUAL "foundation" AND NOT folder IN_LIST LAYERS)
    set(problems "${problems}${rel}: folder kvnlib/${folder}/ has no place in the layer order\n")
    continue()
  endif()
  allowed_prefixes("${folder}" allowed)
  foreach(inc IN LISTS includes)
    if(NOT inc MATCHES "^\"(.*)\"$")
      continue()  # <...>: system and library headers (Qt checked above)
    endif()
    set(path "${CMAKE_MATCH_1}")
    set(ok FALSE)
    foreach(prefix IN LISTS allowed)
      string(FIND "${path}" "${prefix}" at)
      if(at EQUAL 0 AND NOT path MATCHES "\\.\\.")
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      if(path MATCHES "^(kvnlib|platform|Penrune)/" AND NOT path MATCHES "\\.\\.")
        set(problems "${problems}${rel}: kvnlib/${folder}/ may not include \"${path}\"\n")
      else()
        set(problems "${problems}${rel}: include \"${path}\" is not root-relative\n")
      endif()
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE penrune_files "${SOURCE_DIR}/Penrune/*.h" "${SOURCE_DIR}/Penrune/*.cpp")
foreach(file IN LISTS penrune_files)
  read_includes("${file}" includes)
  check_qt("${file}" "${includes}")
endforeach()

list(LENGTH kvnlib_files checked)
if(problems)
  message("${problems}")
  message(FATAL_ERROR "CheckLayers: forbidden includes found (layer order: foundation ${LAYERS})")
endif()
message(STATUS "CheckLayers: ${checked} files of kvnlib/ keep the layer order: foundation ${LAYERS}")
