# cmake -DGENERATOR=<program> [-DEMULATOR=<runner>] -DCOMMITTED=<path>
#       -DFRESH=<path> -P check_generated.cmake
# Runs the generator to write FRESH and fails unless it equals the
# committed file, or folder of files, byte for byte.
function(require_same committed fresh)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${committed} ${fresh} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${committed} is not what its generator writes; regenerate it")
  endif()
endfunction()

file(REMOVE_RECURSE ${FRESH})
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${FRESH} COMMAND_ERROR_IS_FATAL ANY)
if(IS_DIRECTORY ${COMMITTED})
  file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*)
  file(GLOB fresh RELATIVE ${FRESH} ${FRESH}/*)
  if(NOT committed STREQUAL fresh)
    message(FATAL_ERROR "${COMMITTED} holds other files than its generator writes; regenerate it")
  endif()
  foreach(name IN LISTS committed)
    require_same(${COMMITTED}/${name} ${FRESH}/${name})
  endforeach()
else()
  require_same(${COMMITTED} ${FRESH})
endif()
