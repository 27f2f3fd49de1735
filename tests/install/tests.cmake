# The installed game: cmake --install into a temporary prefix, a win played by the
# installed binary, and the packagers' checks of the desktop entry and the metainfo.
add_test(NAME install.InstalledGameWinsAndValidates
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/install_check ${CMAKE_BINARY_DIR})
set_tests_properties(install.InstalledGameWinsAndValidates PROPERTIES LABELS install TIMEOUT 300)

# The Debian package: built from a copy of the tree, lintian clean, unpacked and played to a
# win. Its build (Debian's games/ and share/games/ paths) is installed again by the next test.
add_test(NAME package.DebianPackageBuildsLintsAndWins
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/package_check ${CMAKE_BINARY_DIR})
set_tests_properties(package.DebianPackageBuildsLintsAndWins PROPERTIES
  LABELS package TIMEOUT 1800 FIXTURES_SETUP debian_package_build SKIP_RETURN_CODE 77)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_GNU_TYPE OUTPUT_VARIABLE FROSTLEAF_GNU_TYPE
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(FROSTLEAF_DEBIAN_BUILD ${CMAKE_BINARY_DIR}/package/frostleaf-${PROJECT_VERSION}/obj-${FROSTLEAF_GNU_TYPE})
add_test(NAME install.DebianLayoutWinsAndValidates
  COMMAND sh -c "if [ \"$FROSTLEAF_PACKAGE_TEST\" = 0 ] || [ ! -f '${FROSTLEAF_DEBIAN_BUILD}/CMakeCache.txt' ]; then echo 'skipped with the package build'; exit 77; fi; exec '${CMAKE_SOURCE_DIR}/scripts/install_check' '${FROSTLEAF_DEBIAN_BUILD}'")
set_tests_properties(install.DebianLayoutWinsAndValidates PROPERTIES
  LABELS install TIMEOUT 300 FIXTURES_REQUIRED debian_package_build SKIP_RETURN_CODE 77)
