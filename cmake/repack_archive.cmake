# A CPack post-build script. The .deb generator honours SOURCE_DATE_EPOCH;
# the .tar.gz and .zip generators store each file's times (a .zip its
# change time too, which no one can set), their own order of the folder
# and, for the .tar.gz, the time in the gzip header. Each such archive is
# made again from its own contents: members sorted by name, every time
# SOURCE_DATE_EPOCH; the .tar.gz owned by root, gzip without name or time;
# the .zip by zip without its extra fields of times and owners.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})
# A .zip holds local times: the same in every time zone.
set(ENV{TZ} UTC)
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.(tar\\.gz|zip)$")
    continue()
  endif()
  set(unpacked ${package}.contents)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${unpacked}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${unpacked} ${unpacked}/*)
  list(SORT members)
  if(package MATCHES "\\.zip$")
    # Files only: a folder's entry would carry the time of its extraction.
    set(files)
    foreach(member ${members})
      if(NOT IS_DIRECTORY ${unpacked}/${member})
        list(APPEND files ${member})
      endif()
    endforeach()
    execute_process(COMMAND touch -h -d @${epoch} -- ${files} WORKING_DIRECTORY ${unpacked}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${package})
    execute_process(COMMAND zip -X -D -9 -q ${package} -- ${files} WORKING_DIRECTORY ${unpacked}
                    COMMAND_ERROR_IS_FATAL ANY)
  else()
    execute_process(COMMAND tar --create --sort=name --mtime=@${epoch} --owner=0 --group=0 --numeric-owner
                            --no-recursion -- ${members}
                    COMMAND gzip -9n OUTPUT_FILE ${package} WORKING_DIRECTORY ${unpacked}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE ${unpacked})
endforeach()
