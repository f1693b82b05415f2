# Run by cpack after it has made the .deb. CPack (3.25) gives the three members of the package's
# ar archive (debian-binary, control.tar.gz, data.tar.gz) the modes of the files it wrote them
# from, which follow the umask of whoever runs cpack: 644 under a umask of 022, 664 under 002.
# The same source makes the same bytes whatever the umask: each member's mode is written as the
# 644 that dpkg-deb gives them. An ar member's header is 60 bytes after the archive's 8, its
# mode the 8 characters at 40, its size the 10 at 48, and its data is padded to an even length.
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE "${package}" end)
    set(header 8)
    while(header LESS end)
        math(EXPR at "${header} + 48")
        file(READ "${package}" size OFFSET ${at} LIMIT 10)
        string(STRIP "${size}" size)
        math(EXPR at "${header} + 40")
        execute_process(COMMAND dd "of=${package}" bs=1 seek=${at} conv=notrunc status=none
                        INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode"
                        COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
