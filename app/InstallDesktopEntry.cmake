# Runs at install time (see DesktopEntry.cmake): CMAKE_INSTALL_PREFIX is the prefix of this installation.
foreach(_dir BINDIR DATADIR)
    if(IS_ABSOLUTE "${TEMPRIL_${_dir}}")
        set(_full_${_dir} "${TEMPRIL_${_dir}}")
    else()
        set(_full_${_dir} "${CMAKE_INSTALL_PREFIX}/${TEMPRIL_${_dir}}")
    endif()
endforeach()

get_filename_component(_entry_dir "${TEMPRIL_ENTRY_FILE}" DIRECTORY)
file(MAKE_DIRECTORY "${_entry_dir}")
execute_process(COMMAND "${TEMPRIL_REGISTER}" entry "${_full_BINDIR}/tempril" OUTPUT_FILE "${TEMPRIL_ENTRY_FILE}"
    RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Could not write the desktop entry: ${_result}")
endif()
# An entry already there (a registration of a build by the same name, say) is replaced whatever its time
# stamp: file(INSTALL) would keep a file as old as the new one. file(INSTALL) puts DESTDIR in front and
# lists the file in the install manifest.
file(REMOVE "$ENV{DESTDIR}${_full_DATADIR}/applications/tempril.desktop")
file(INSTALL DESTINATION "${_full_DATADIR}/applications" TYPE FILE FILES "${TEMPRIL_ENTRY_FILE}")

# The desktop's cache of which entry opens which scheme, for a folder that has one; a staged (DESTDIR)
# installation leaves that to the package's own hooks.
find_program(_update_desktop_database update-desktop-database)
if(_update_desktop_database AND "$ENV{DESTDIR}" STREQUAL "")
    execute_process(COMMAND "${_update_desktop_database}" -q "${_full_DATADIR}/applications")
endif()
