# SPDX-License-Identifier: MIT
# cmake -DAR=ar -DSCRIPT=file.mri -P join_archives.cmake: runs ar's script
# mode on the script that names the archive to make and the ones it takes.
execute_process(COMMAND ${AR} -M INPUT_FILE ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ar -M ${SCRIPT} failed: ${result}")
endif()
