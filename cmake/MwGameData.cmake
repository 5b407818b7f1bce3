# The game's data folder, assembled in the build tree: the files of data/
# and what the content tools make. The game finds it through the
# Mirewood.ResourceLoader.xml written beside the executable.
#
# Add files with mw_game_data(); everything goes through the target game_data.
#   mw_game_data(NAME <unique name> [DESTINATION <folder in the data folder>]
#                [BASE_DIR <dir>] FILES <file>... [DEPENDS <target or file>...])
# Each file is copied (when it changed) to DESTINATION/<its name>, or with
# BASE_DIR to DESTINATION/<its path relative to BASE_DIR>. Files made by a
# custom command of the same CMakeLists.txt are made first; for files made
# elsewhere name the target that makes them in DEPENDS.
set(MW_GAME_DATA_DIR ${CMAKE_BINARY_DIR}/data)
add_custom_target(game_data ALL)

function(mw_game_data)
  cmake_parse_arguments(ARG "" "NAME;DESTINATION;BASE_DIR" "FILES;DEPENDS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_FILES)
    message(FATAL_ERROR "mw_game_data: NAME and FILES are required")
  endif()
  set(target_dir ${MW_GAME_DATA_DIR})
  if(ARG_DESTINATION)
    set(target_dir ${MW_GAME_DATA_DIR}/${ARG_DESTINATION})
  endif()
  set(outputs)
  foreach(file ${ARG_FILES})
    if(ARG_BASE_DIR)
      file(RELATIVE_PATH relative ${ARG_BASE_DIR} ${file})
    else()
      get_filename_component(relative ${file} NAME)
    endif()
    set(out ${target_dir}/${relative})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${out}
      DEPENDS ${file} ${ARG_DEPENDS}
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(game_data_${ARG_NAME} DEPENDS ${outputs})
  add_dependencies(game_data game_data_${ARG_NAME})
endfunction()
