# The modules in content/music are what their scores give, byte for byte.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME audio.MusicModulesMatchTheirScores
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_music.py --check)
  set_tests_properties(audio.MusicModulesMatchTheirScores PROPERTIES LABELS audio)
endif()
