# The installed game: cmake --install into a temporary prefix, a win played by the
# installed binary, and the packagers' checks of the desktop entry and the metainfo.
add_test(NAME install.InstalledGameWinsAndValidates
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/install_check ${CMAKE_BINARY_DIR})
set_tests_properties(install.InstalledGameWinsAndValidates PROPERTIES LABELS install TIMEOUT 300)
