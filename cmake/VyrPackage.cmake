# The Debian package (`cpack -G DEB` in the build folder, or the `package` target): what
# cmake/VyrInstall.cmake installs, under /usr. The dependencies on shared libraries come
# from dpkg-shlibdeps; the libraries loaded at run time are named here.
if(WIN32)
    return()
endif()

# The analyser opens FFmpeg's libraries by their sonames, of the versions it was compiled
# against (analyzer/decode/FfmpegLibrary.cpp); Debian names each package after its soname.
set(vyr_ffmpeg_packages "")
foreach(library avformat avcodec swresample avutil)
    string(REGEX MATCH "^[0-9]+" major "${VYR_FFMPEG_lib${library}_VERSION}")
    if(NOT major)
        message(FATAL_ERROR "No version of lib${library} from pkg-config; the package could not name it")
    endif()
    list(APPEND vyr_ffmpeg_packages "lib${library}${major}")
endforeach()

# JUCE opens the X11 libraries the window needs at run time, and JACK when it is there (the
# app falls back to ALSA without it).
set(vyr_runtime_packages ${vyr_ffmpeg_packages} libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxrender1)
list(JOIN vyr_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vyr-key)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "MORVA")
set(CPACK_PACKAGE_CONTACT "MORVA <support@morva.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time musical key detector (VST3, LV2, standalone) and offline analyser")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VYR-KEY estimates the key, tempo and a key timeline of the audio it hears and
passes the audio through untouched: a VST3 and LV2 plug-in and a standalone app for JACK
or ALSA. vyr-key-analyze runs the same engine over audio files, tags music libraries and
keeps a results database; vyr-key-catalogue runs it on a Dask cluster.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VYR_COMPANY_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3, python3-distributed")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")

include(CPack)
