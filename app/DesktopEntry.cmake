# The desktop entry that makes the desktop hand tempril: addresses to the installed executable, and the icon
# it names. The entry is written at install time, for the prefix actually installed to (cmake --install
# --prefix, DESTDIR), by the same code that registers a build for the user (tempril_register).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/tempril.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(CODE "
set(TEMPRIL_REGISTER [[$<TARGET_FILE:tempril_register>]])
set(TEMPRIL_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
set(TEMPRIL_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
set(TEMPRIL_ENTRY_FILE [[${CMAKE_CURRENT_BINARY_DIR}/install/tempril.desktop]])
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake)
