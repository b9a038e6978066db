# The layers: which folders each library may include from, and whether it may use Qt.
# mvt330_check_layers(TEST_NAME) writes the table with every library's sources and adds a test
# that runs CheckLayers.cmake over it.
#
# Each list is closed under inclusion: a library sees everything the libraries below it see.
set(MVT330_LAYERS
  "mvt330_device        device"
  "mvt330_common        common"
  "mvt330_newfile       platform"
  "mvt330_os            platform"
  "mvt330_filter        controls device"
  "mvt330_presets       presets platform device common"
  "mvt330_link          link device common"
  "mvt330_preset_store  presets link platform device common"
  "mvt330_acoustics     acoustics presets platform device common"
  "mvt330_sim           sim link device common"
  "mvt330_update        update presets platform device common"
  "mvt330_model         tuning link presets platform device common"
  "mvt330_controls   QT controls platform presets device common"
  "mvt330_system     QT presets controls platform device common"
)

function(mvt330_check_layers test_name)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/layers.cmake")
  set(text "set(LAYER_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  set(libraries "")
  foreach(entry IN LISTS MVT330_LAYERS)
    string(REGEX REPLACE "[ ]+" ";" words "${entry}")
    list(POP_FRONT words library)
    if(NOT TARGET ${library})
      continue()
    endif()
    set(qt OFF)
    list(GET words 0 first)
    if(first STREQUAL "QT")
      set(qt ON)
      list(POP_FRONT words)
    endif()
    get_target_property(sources ${library} SOURCES)
    get_target_property(dir ${library} SOURCE_DIR)
    set(files "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
      list(APPEND files ${file})
    endforeach()
    list(APPEND libraries ${library})
    string(APPEND text "set(LAYER_${library}_FOLDERS ${words})\n")
    string(APPEND text "set(LAYER_${library}_QT ${qt})\n")
    string(APPEND text "set(LAYER_${library}_FILES \"${files}\")\n")
  endforeach()
  string(APPEND text "set(LAYER_LIBRARIES ${libraries})\n")
  file(WRITE ${out} "${text}")
  add_test(NAME ${test_name} COMMAND ${CMAKE_COMMAND} -DLAYERS=${out} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
