cmake_minimum_required(VERSION 3.25)
# The release check itself, on small archives made here from this build's
# plug-in files: a sound one passes, and each fault it must catch fails it
# with its own message.
#   cmake -DCHECK=check_release.cmake "-DFILES=a/Q_Strings.so;a/Q_NthFields.so"
#         -DTRIPLE=x86_64-linux-gnu -DWORK=dir -P check_release_test.cmake

set(name QPlugins-0)
set(folder linux-test)
set(plugins)
foreach(file IN LISTS FILES)
  get_filename_component(plugin ${file} NAME_WLE)
  list(APPEND plugins ${plugin})
endforeach()

# A fresh tree WORK/<case>/QPlugins-0 as tools/release lays it out: at the
# top the licence and the change log, in the folder the plug-in files, a
# note, the method reference and the licence; and their manifest, whose
# folder lines name `target`.  The files named after `target` (paths in the
# tree) are left out, of the tree and of the manifest.
function(make_tree case target)
  set(root ${WORK}/${case}/${name})
  file(REMOVE_RECURSE ${WORK}/${case})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(WRITE ${root}/LICENSE "The licence.\n")
  file(WRITE ${root}/CHANGELOG.md "# Changes\n")
  file(COPY ${root}/LICENSE DESTINATION ${root}/${folder})
  file(WRITE ${root}/${folder}/INSTALL.md "Copy the files.\n")
  file(WRITE ${root}/${folder}/methods.md "# Method reference\n")
  file(COPY ${FILES} DESTINATION ${root}/${folder})
  foreach(left_out IN LISTS ARGN)
    file(REMOVE ${root}/${left_out})
  endforeach()
  set(manifest "# SHA-256  file  target\n")
  foreach(top LICENSE CHANGELOG.md)
    if(EXISTS ${root}/${top})
      file(SHA256 ${root}/${top} digest)
      string(APPEND manifest "${digest}  ${top}  -\n")
    endif()
  endforeach()
  file(GLOB held RELATIVE ${root}/${folder} ${root}/${folder}/*)
  foreach(base IN LISTS held)
    file(SHA256 ${root}/${folder}/${base} digest)
    string(APPEND manifest "${digest}  ${folder}/${base}  ${target}\n")
  endforeach()
  file(WRITE ${root}/manifest.txt "${manifest}")
endfunction()

# Packs WORK/<case> and runs the check: `expect` is "" for a pass, else a
# piece of the message it must fail with.
function(check case expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip ${name}
    WORKING_DIRECTORY ${WORK}/${case})
  execute_process(COMMAND ${CMAKE_COMMAND} -DARCHIVE=${WORK}/${case}/${name}.zip
      "-DPLUGINS=${plugins}" -P ${CHECK}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake wraps a message's lines at a width, so where a break falls
  # depends on the length of the paths in it: match on single spaces.
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(expect STREQUAL "" AND failed)
    message(FATAL_ERROR "${case}: a sound archive was refused:\n${out}")
  elseif(NOT expect STREQUAL "" AND NOT failed)
    message(FATAL_ERROR "${case}: passed, but should fail with '${expect}'")
  elseif(NOT expect STREQUAL "" AND NOT flat MATCHES "${expect}")
    message(FATAL_ERROR "${case}: failed, but not with '${expect}':\n${out}")
  endif()
endfunction()

list(GET plugins 0 first)
list(GET FILES 0 first_file)
get_filename_component(suffix ${first_file} LAST_EXT)

make_tree(sound ${TRIPLE})
check(sound "")

make_tree(changed ${TRIPLE})
file(APPEND ${WORK}/changed/${name}/${folder}/INSTALL.md "one more line\n")
check(changed "INSTALL.md has the SHA-256")

make_tree(unlisted ${TRIPLE})
file(WRITE ${WORK}/unlisted/${name}/${folder}/extra.txt "not in the manifest\n")
check(unlisted "the manifest lists")

make_tree(missing ${TRIPLE})
file(REMOVE ${WORK}/missing/${name}/${folder}/${first}${suffix})
check(missing "${first}${suffix} is listed but missing")

# The same files claimed for a processor they were not built for.
if(TRIPLE STREQUAL "aarch64-linux-gnu")
  set(other x86_64-linux-gnu)
elseif(TRIPLE STREQUAL "aarch64-w64-mingw32")
  set(other x86_64-w64-mingw32)
else()
  set(other aarch64-linux-gnu)
endif()
make_tree(other_target ${other})
# (Mach-O files, claimed for a Linux target, are not even named as its are.)
check(other_target "(another processor or word size than ${other}|${folder}/ has no ${first}[.]so)")

make_tree(unknown_target sparc-sun-solaris)
check(unknown_target "unknown target sparc-sun-solaris")

make_tree(bad_line ${TRIPLE})
file(APPEND ${WORK}/bad_line/${name}/manifest.txt "0123  ${folder}\n")
check(bad_line "manifest line not understood")

# The licence, the method reference and the change log, each missing as a
# release that forgot to copy it would miss it: from the tree and the
# manifest alike.
make_tree(no_licence ${TRIPLE} ${folder}/LICENSE)
check(no_licence "${folder}/ has no LICENSE")
make_tree(no_reference ${TRIPLE} ${folder}/methods.md)
check(no_reference "${folder}/ has no methods.md")
make_tree(no_top_licence ${TRIPLE} LICENSE)
check(no_top_licence "the top has no LICENSE")
make_tree(no_changelog ${TRIPLE} CHANGELOG.md)
check(no_changelog "the top has no CHANGELOG.md")

# A licence that is there but unlisted, and one listed with its digest but
# not the licence at the top.
make_tree(unlisted_licence ${TRIPLE})
file(STRINGS ${WORK}/unlisted_licence/${name}/manifest.txt lines)
list(FILTER lines EXCLUDE REGEX "  ${folder}/LICENSE  ")
list(JOIN lines "\n" kept)
file(WRITE ${WORK}/unlisted_licence/${name}/manifest.txt "${kept}\n")
check(unlisted_licence "the manifest lists")

make_tree(other_licence ${TRIPLE} ${folder}/LICENSE)
file(WRITE ${WORK}/other_licence/${name}/${folder}/LICENSE "Another licence.\n")
file(SHA256 ${WORK}/other_licence/${name}/${folder}/LICENSE digest)
file(APPEND ${WORK}/other_licence/${name}/manifest.txt "${digest}  ${folder}/LICENSE  ${TRIPLE}\n")
check(other_licence "${folder}/LICENSE is not the LICENSE at the top")

make_tree(top_with_target ${TRIPLE})
file(READ ${WORK}/top_with_target/${name}/manifest.txt manifest)
string(REPLACE "  CHANGELOG.md  -" "  CHANGELOG.md  ${TRIPLE}" manifest "${manifest}")
file(WRITE ${WORK}/top_with_target/${name}/manifest.txt "${manifest}")
check(top_with_target "CHANGELOG.md: a file at the top has the target ${TRIPLE}, not -")
message(STATUS "the release check passes a sound archive and names each fault")
