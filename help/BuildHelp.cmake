# Builds vel32.chm from the topics of this folder with chmcmd, Free Pascal's
# HTML Help compiler:
#   cmake -DCHMCMD=<chmcmd> -DCONTEXTS=<HelpContexts.def> -DOUTPUT=<vel32.chm> -P BuildHelp.cmake
# Before compiling it checks the project against the folder and the context
# map, so that a topic the program asks for can never be missing.
cmake_minimum_required(VERSION 3.25)
get_filename_component(help_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
set(project "${help_dir}/vel32.hhp")

# The files of the project's [FILES] section.
file(STRINGS "${project}" project_lines)
set(listed "")
set(in_files FALSE)
foreach(line IN LISTS project_lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^\\[")
    set(in_files FALSE)
    if(line STREQUAL "[FILES]")
      set(in_files TRUE)
    endif()
  elseif(in_files AND NOT line STREQUAL "" AND NOT line MATCHES "^;")
    list(APPEND listed "${line}")
  endif()
endforeach()

set(problems "")
foreach(file IN LISTS listed)
  if(NOT EXISTS "${help_dir}/${file}")
    string(APPEND problems "  ${file} is listed in vel32.hhp but missing\n")
  endif()
endforeach()
file(GLOB topics RELATIVE "${help_dir}" "${help_dir}/*.htm" "${help_dir}/*.css")
foreach(file IN LISTS topics)
  if(NOT file IN_LIST listed)
    string(APPEND problems "  ${file} is not listed in vel32.hhp\n")
  endif()
endforeach()

file(STRINGS "${CONTEXTS}" context_lines REGEX "^VEL_HELP_CONTEXT\\(")
foreach(line IN LISTS context_lines)
  if(NOT line MATCHES "^VEL_HELP_CONTEXT\\(([0-9]+), \"([^\"]+)\"\\)")
    string(APPEND problems "  cannot read the context map's line: ${line}\n")
  elseif(NOT CMAKE_MATCH_2 IN_LIST listed)
    string(APPEND problems "  context ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2} is not in the help\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The help does not fit its project or its context map:\n${problems}")
endif()

# chmcmd writes into its working folder; the result replaces OUTPUT only
# when it is complete. Its warnings (a link to a file that is not there)
# fail the build as well.
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
set(work "${output_dir}/vel32-help.build")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
execute_process(COMMAND "${CHMCMD}" "${project}"
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT result EQUAL 0 OR NOT EXISTS "${work}/vel32.chm" OR log MATCHES "(Warning|Error)")
  message(FATAL_ERROR "chmcmd failed to build vel32.chm:\n${log}")
endif()
file(RENAME "${work}/vel32.chm" "${OUTPUT}")
file(REMOVE_RECURSE "${work}")
