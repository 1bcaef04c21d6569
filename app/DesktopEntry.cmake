# The desktop entry that makes the browser hand tempril: addresses to the installed executable. Exec carries
# the address as the one parameter (no "--": every parameter becomes a line of the hand-over, and line 1 must
# be the address).
set(TEMPRIL_DESKTOP_EXEC "${CMAKE_INSTALL_FULL_BINDIR}/tempril")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tempril.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/tempril.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tempril.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
