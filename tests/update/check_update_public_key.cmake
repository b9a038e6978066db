# Runs the configuration's key check on good and malformed keys: a good key or none passes, every
# malformed one stops it with a message that says what is wanted.
set(good "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef")
foreach(key "" "${good}")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMVT330_UPDATE_PUBLIC_KEY=${key}" -P ${CHECKED}
                  RESULT_VARIABLE result ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the key \"${key}\" was refused: ${output}")
  endif()
endforeach()
string(SUBSTRING "${good}" 1 -1 short)
foreach(key "abc" "${short}" "${good}0" "g${short}" "0x${short}" " ${good}")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMVT330_UPDATE_PUBLIC_KEY=${key}" -P ${CHECKED}
                  RESULT_VARIABLE result ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "MVT330_UPDATE_PUBLIC_KEY must be the publisher's public key")
    message(FATAL_ERROR "the key \"${key}\" was not refused clearly (${result}): ${output}")
  endif()
endforeach()
