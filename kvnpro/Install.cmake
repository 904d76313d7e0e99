# Installing the program like a Linux program with private libraries:
#   P/lib/kvnpro/      the program, its libraries and plug-ins, res/,
#                      defaults.ini and the example timelines (Examples/),
#                      where the program finds them beside itself
#   P/bin/kvnpro       a link to the program
#   P/share/           the desktop entry, the shared-mime-info package of
#                      the file types and the program's icon in its sizes
# `cmake --install build --prefix P` makes all of it; the installed
# libraries find each other through $ORIGIN.
set(KVN_PROGRAM_DIR lib/kvnpro)
# Every library a run of the program loads that the project builds; an
# issue that adds one appends it here.
set(KVN_INSTALL_TARGETS kvnpro kvnproui kvnshell kvnviews kvnafx kvnafxcontrols kvnlib kvnfoundation Penrune kvnwin kvngdiplus
    Pagefern kvnpack kvnzip kvnmail Folarium FolariumSetup velmar kvngrid kvneventgrid kvnballoons)
foreach(t IN LISTS KVN_INSTALL_TARGETS)
  if(TARGET ${t})
    set_target_properties(${t} PROPERTIES INSTALL_RPATH "\$ORIGIN")
    install(TARGETS ${t} RUNTIME DESTINATION ${KVN_PROGRAM_DIR} LIBRARY DESTINATION ${KVN_PROGRAM_DIR})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/ DESTINATION ${KVN_PROGRAM_DIR}/res PATTERN appicons EXCLUDE)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/defaults.ini DESTINATION ${KVN_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/historical_events.kvn4 DESTINATION ${KVN_PROGRAM_DIR}/Examples)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${KVN_PROGRAM_DIR}/kvnpro \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/kvnpro\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/kvnpro -> ../${KVN_PROGRAM_DIR}/kvnpro\")")

# The desktop entry and the file types, written by the program's own code.
add_executable(kvndesktopfiles tools/DesktopFiles.cpp)
target_link_libraries(kvndesktopfiles PRIVATE kvndesktop)
set(KVN_DESKTOP_DIR ${CMAKE_CURRENT_BINARY_DIR}/desktop)
add_custom_command(OUTPUT ${KVN_DESKTOP_DIR}/kvnpro.desktop ${KVN_DESKTOP_DIR}/kvnpro.xml
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KVN_DESKTOP_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:kvndesktopfiles> ${KVN_DESKTOP_DIR}
  DEPENDS kvndesktopfiles VERBATIM)
add_custom_target(kvnpro_desktop_files ALL DEPENDS ${KVN_DESKTOP_DIR}/kvnpro.desktop ${KVN_DESKTOP_DIR}/kvnpro.xml)
install(FILES ${KVN_DESKTOP_DIR}/kvnpro.desktop DESTINATION share/applications)
install(FILES ${KVN_DESKTOP_DIR}/kvnpro.xml DESTINATION share/mime/packages)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/appicons/hicolor/${size}x${size}/apps/kvnpro.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The installed program publishes a chart: installed into a scratch prefix.
add_test(NAME kvnpro_install
  COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/test-tmp/install-prefix
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/InstallAndPublish.cmake)
set_tests_properties(kvnpro_install PROPERTIES LABELS kvnpro TIMEOUT 600)
