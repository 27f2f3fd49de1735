# The browser build played in headless Chromium (label web). Registered only when a browser
# build is there: build-web/ beside the sources (scripts/web-build makes it), or the folder
# FROSTLEAF_WEB_SITE names.
set(FROSTLEAF_WEB_SITE "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "Browser build the web test plays")
if(EXISTS "${FROSTLEAF_WEB_SITE}/frostleaf.wasm")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME web.MenuToForestWinsAndTheProgressOutlivesAReload
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/web_test.py --site ${FROSTLEAF_WEB_SITE})
  set_tests_properties(web.MenuToForestWinsAndTheProgressOutlivesAReload PROPERTIES LABELS web TIMEOUT 900)
endif()
