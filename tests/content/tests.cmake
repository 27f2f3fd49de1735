# Generated art checked against its generators.
add_test(NAME content.GeneratedArtMatchesItsTools
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/generated_art_matches_tools ${CMAKE_SOURCE_DIR})
set_tests_properties(content.GeneratedArtMatchesItsTools PROPERTIES LABELS content TIMEOUT 120)
