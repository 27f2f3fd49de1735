# The window as the desktop and the player see it, under Xvfb (skipped where the X tools
# are missing). One X server at a time: two `xvfb-run -a` started together can pick the same
# display number, and one of them fails at once.
add_test(NAME render.WindowOnTheDesktopHasTheGamesClassAndIcon
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_on_desktop ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(render.WindowOnTheDesktopHasTheGamesClassAndIcon PROPERTIES LABELS render TIMEOUT 120 SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb)
add_test(NAME render.FilledWindowsHaveNoBlackBorders
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/filled_window_borders ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(render.FilledWindowsHaveNoBlackBorders PROPERTIES LABELS render TIMEOUT 180 SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb)
