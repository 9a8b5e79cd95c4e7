# An installation has the shape of the build tree: bin/, lib/sonarix/ and share/sonarix/.

install(TARGETS sonarix RUNTIME DESTINATION bin)
install(TARGETS sonarix_foundation sonarix_framework sonarix_product LIBRARY DESTINATION lib/sonarix)
install(DIRECTORY ${PROJECT_BINARY_DIR}/share/sonarix DESTINATION share OPTIONAL)
install(FILES resources/sonarix.desktop DESTINATION share/applications)
install(FILES resources/artwork/sonarix.svg DESTINATION share/icons/hicolor/scalable/apps OPTIONAL)
