# Installs the build into a scratch prefix and publishes a chart with the
# installed program, without a display and with its settings in the prefix:
#   cmake -DBUILD=<build folder> -DPREFIX=<scratch prefix> -P InstallAndPublish.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
foreach(f bin/kvnpro lib/kvnpro/kvnpro lib/kvnpro/libkvnproui.so lib/kvnpro/libfolarium.so lib/kvnpro/libfolariumsetup.so lib/kvnpro/libkvnlib.so
          lib/kvnpro/res/splash.png lib/kvnpro/res/themes/defaults.thm lib/kvnpro/defaults.ini
          lib/kvnpro/Examples/historical_events.kvn4 share/applications/kvnpro.desktop share/mime/packages/kvnpro.xml
          share/icons/hicolor/48x48/apps/kvnpro.png share/icons/hicolor/256x256/apps/kvnpro.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/kvnpro.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=kvnpro %f")
  message(FATAL_ERROR "the desktop entry starts \"${exec}\"")
endif()
file(READ ${PREFIX}/share/mime/packages/kvnpro.xml mime)
if(NOT mime MATCHES "<magic" OR NOT mime MATCHES "\\*\\.kvn4")
  message(FATAL_ERROR "the file types lack their rules")
endif()
# The installed files never point back into the build folder.
file(GLOB installed ${PREFIX}/lib/kvnpro/kvnpro ${PREFIX}/lib/kvnpro/*.so)
foreach(f IN LISTS installed)
  execute_process(COMMAND readelf -d ${f} OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "R(UN)?PATH[^\n]*" paths "${dynamic}")
  if(NOT paths MATCHES "\\[\\$ORIGIN\\]" OR paths MATCHES "${BUILD}")
    message(FATAL_ERROR "${f} looks for its libraries in ${paths}")
  endif()
endforeach()

set(out ${PREFIX}/chart.png)
execute_process(
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=${PREFIX}/config HOME=${PREFIX}/home
          ${PREFIX}/bin/kvnpro -publish ${out} ${PREFIX}/lib/kvnpro/Examples/historical_events.kvn4
  WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "the installed program failed (${rc}): ${err}")
endif()
file(READ ${out} head LIMIT 4 HEX)
if(NOT head STREQUAL "89504e47")
  message(FATAL_ERROR "no picture was published: ${said}${err}")
endif()
# The settings were seeded from the installed defaults.
if(NOT EXISTS "${PREFIX}/config/Wexmoor Software Inc/KvnPro4/KvnPro4.INI")
  message(FATAL_ERROR "the settings file was not made")
endif()
file(REMOVE_RECURSE ${PREFIX})
