# The app's tests drive the command line and the run loop from the app's own library.
if(TARGET test_app)
  target_link_libraries(test_app PRIVATE frostleaf_app)
  target_compile_definitions(test_app PRIVATE FROSTLEAF_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
