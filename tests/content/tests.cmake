# The content check is the executable's own command: its test links the app's library, and
# the shipped content must pass it as players' and packagers' binaries run it.
if(TARGET test_content)
  target_link_libraries(test_content PRIVATE frostleaf_app)
endif()
add_test(NAME content.CheckContentCommand COMMAND frostleaf --check-content)
set_tests_properties(content.CheckContentCommand PROPERTIES LABELS content
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;FROSTLEAF_CONTENT=${CMAKE_SOURCE_DIR}/content")
