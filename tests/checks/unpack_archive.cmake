# unpack_archive(<path var> <unpacked var> <name var>), for the archive
# checks: makes the archive path held in <path var> absolute, unpacks the
# archive into a fresh folder "unpacked" beside it, and sets <unpacked var>
# to that folder and <name var> to the archive's file name without its
# extension, the one folder the archive is meant to unpack into.  Stops,
# naming the archive, when it cannot be unpacked.
function(unpack_archive path_var unpacked_var name_var)
  get_filename_component(archive ${${path_var}} ABSOLUTE)
  get_filename_component(name ${archive} NAME_WLE)
  get_filename_component(where ${archive} DIRECTORY)
  set(unpacked ${where}/unpacked)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive}
    WORKING_DIRECTORY ${unpacked} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${archive}: cannot unpack")
  endif()
  set(${path_var} ${archive} PARENT_SCOPE)
  set(${unpacked_var} ${unpacked} PARENT_SCOPE)
  set(${name_var} ${name} PARENT_SCOPE)
endfunction()
