# The browser build played in headless Chromium (label web). Registered only when a browser
# build is there: build-web/ beside the sources (scripts/web-build makes it), or the folder
# FROSTLEAF_WEB_SITE names.
set(FROSTLEAF_WEB_SITE "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "Browser build the web test plays")
if(EXISTS "${FROSTLEAF_WEB_SITE}/frostleaf.wasm")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME web.MenuToForestWinsAndTheProgressOutlivesAReload
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/web_test.py --site ${FROSTLEAF_WEB_SITE})
  set_tests_properties(web.MenuToForestWinsAndTheProgressOutlivesAReload PROPERTIES LABELS web TIMEOUT 900)
  # Touch, a gamepad, the sound's first click and the filled page, as a player's hands give them.
  add_test(NAME web.TouchPadSoundAndTheFilledPage
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/web_test.py --site ${FROSTLEAF_WEB_SITE} --input
      --screenshots ${CMAKE_BINARY_DIR}/web-screenshots)
  set_tests_properties(web.TouchPadSoundAndTheFilledPage PROPERTIES LABELS web TIMEOUT 600)
endif()
