# Each folder of src/ is one library, and its headers are included as
# "<folder>/Header.h". A library reaches those headers through an include
# root of its own in the build folder, which holds nothing but a link to the
# folder; it sees the roots of the libraries it links (and theirs) and no
# others. So an include of a layer it does not stand on, one above it or
# beside it, fails to compile on the day it is written.

# vel_include_root(<target> <folder>): <folder>'s headers for <target> and
# for every target that links it.
function(vel_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
