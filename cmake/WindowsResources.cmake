# Version information and an application manifest for each Windows program, compiled
# by the MinGW resource compiler that the toolchain file names.

enable_language(RC)

# Gives the program's .exe its VERSIONINFO (description, product, version, copyright,
# original file name) and its manifest.
function(primi_windows_resources program description)
    set(PRIMI_RC_PROGRAM "${program}")
    set(PRIMI_RC_DESCRIPTION "${description}")
    set(PRIMI_RC_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${program}.manifest")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in"
        "${PRIMI_RC_MANIFEST}" @ONLY)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in"
        "${CMAKE_CURRENT_BINARY_DIR}/${program}.rc" @ONLY)
    target_sources(${program} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${program}.rc")
    # The resource script names the manifest, so a changed manifest rebuilds it.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${program}.rc" PROPERTIES
        OBJECT_DEPENDS "${PRIMI_RC_MANIFEST}")
endfunction()
