# Runs one scenario of the fault host in a fresh run directory that holds the
# host program, both plugins and our own host library, and nothing else:
#   cmake -DRUN_DIR=... -DFAULT_HOST=... -DSTART_PLUGIN=... -DSTEP_PLUGIN=... -DHOST_LIBRARY=...
#         -DSCENARIO=... [-DEMULATOR=wine] [-DHOST_TIMEOUT=seconds] -P run_fault.cmake
#   cmake -DRUN_DIR=dir1;dir2... -DCLEAN_ONLY=ON -P run_fault.cmake
# For "read-only" the host first writes the game files, and the main
# configuration file is then also made immutable where chattr can do so. For
# "full-disk" the run directory is a tmpfs of 16 MB, which the host fills.
#
# Neither may outlive the run: the next run could not remove the directory,
# and a tmpfs would stay mounted. Every way out of this script undoes both; a
# host that hangs is stopped after HOST_TIMEOUT seconds (both runs of
# "read-only" fit well within the test's own time-out), and whatever a run
# killed from outside left behind is undone by the next run before it
# starts, and by the tests' clean-up (CLEAN_ONLY).
if(NOT DEFINED HOST_TIMEOUT)
  set(HOST_TIMEOUT 120)
endif()

# Makes every file below `dir` mutable again and unmounts whatever is mounted
# on it, then removes it.
function(undo_and_remove dir)
  if(NOT EXISTS "${dir}")
    return()
  endif()
  foreach(attempt RANGE 3)
    execute_process(COMMAND chattr -R -i "${dir}" OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND mountpoint -q "${dir}" RESULT_VARIABLE not_mounted)
    if(NOT not_mounted EQUAL 0)
      break()
    endif()
    execute_process(COMMAND umount -l "${dir}" RESULT_VARIABLE umount_status ERROR_VARIABLE umount_error)
    if(NOT umount_status EQUAL 0)
      message(FATAL_ERROR "cannot unmount ${dir}: ${umount_error}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${dir}")
endfunction()

function(fail why)
  undo_and_remove("${RUN_DIR}")
  message(FATAL_ERROR "${why}")
endfunction()

if(CLEAN_ONLY)
  foreach(dir ${RUN_DIR})
    undo_and_remove("${dir}")
  endforeach()
  return()
endif()

undo_and_remove("${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
if(SCENARIO STREQUAL "full-disk")
  execute_process(COMMAND mount -t tmpfs -o size=16m tmpfs "${RUN_DIR}" RESULT_VARIABLE mount_status ERROR_QUIET)
  if(NOT mount_status EQUAL 0)
    fail("cannot mount a tmpfs here")
  endif()
endif()
file(COPY "${FAULT_HOST}" "${START_PLUGIN}" "${STEP_PLUGIN}" "${HOST_LIBRARY}" DESTINATION "${RUN_DIR}")
get_filename_component(host_name "${FAULT_HOST}" NAME)
set(ENV{CQAPI_RECORD} posted.txt)
function(run_host what)
  execute_process(COMMAND ${EMULATOR} "${RUN_DIR}/${host_name}" ${what}
                  WORKING_DIRECTORY "${RUN_DIR}" TIMEOUT ${HOST_TIMEOUT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("fault scenario ${what} ended with ${status}")
  endif()
endfunction()

if(SCENARIO STREQUAL "read-only")
  run_host(write-files)
  execute_process(COMMAND chattr +i "${RUN_DIR}/config/Veldrin/生存配置.ini" ERROR_QUIET)
endif()
run_host(${SCENARIO})
undo_and_remove("${RUN_DIR}")
