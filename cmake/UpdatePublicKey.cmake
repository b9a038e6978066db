# The update publisher's Ed25519 public key is fixed when the console is built: 64 hexadecimal
# digits, as `mvt330-update-sign keygen` prints them. Empty (the default) builds a console that
# never checks for updates. A malformed value stops the configuration, since a console with a key
# it cannot use would silently never update.
# Included by the top-level CMakeLists.txt; the tests also run it alone:
#   cmake -DMVT330_UPDATE_PUBLIC_KEY=... -P cmake/UpdatePublicKey.cmake
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(MVT330_UPDATE_PUBLIC_KEY "" CACHE STRING
      "The update publisher's Ed25519 public key, 64 hex digits (mvt330-update-sign keygen); empty: no update check")
endif()
string(LENGTH "${MVT330_UPDATE_PUBLIC_KEY}" mvt330_key_length)
if(NOT MVT330_UPDATE_PUBLIC_KEY STREQUAL ""
   AND (NOT mvt330_key_length EQUAL 64 OR NOT MVT330_UPDATE_PUBLIC_KEY MATCHES "^[0-9A-Fa-f]+$"))
  message(FATAL_ERROR
          "MVT330_UPDATE_PUBLIC_KEY must be the publisher's public key as 64 hexadecimal digits "
          "(the line `mvt330-update-sign keygen` prints), or empty for a console without update check; "
          "it is \"${MVT330_UPDATE_PUBLIC_KEY}\" (${mvt330_key_length} characters)")
endif()
