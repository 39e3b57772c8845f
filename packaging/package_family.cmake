# Read by cpack once for each generator. The install rules take the library
# directory from SAMBA_CIM_PACKAGE_LIBDIR (see the top-level CMakeLists.txt):
# lib64 for the RPM, the multiarch directory for the DEB; and the name of the
# development package's documentation directory from
# SAMBA_CIM_DEVELOPMENT_PACKAGE (see CMakeLists.txt beside this file).
if(CPACK_GENERATOR STREQUAL "RPM")
  set(ENV{SAMBA_CIM_PACKAGE_LIBDIR} "${CPACK_SAMBA_CIM_RPM_LIBDIR}")
  set(ENV{SAMBA_CIM_DEVELOPMENT_PACKAGE} "${CPACK_RPM_DEVELOPMENT_PACKAGE_NAME}")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{SAMBA_CIM_PACKAGE_LIBDIR} "${CPACK_SAMBA_CIM_DEB_LIBDIR}")
  set(ENV{SAMBA_CIM_DEVELOPMENT_PACKAGE} "${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}")
else()
  unset(ENV{SAMBA_CIM_PACKAGE_LIBDIR})
  unset(ENV{SAMBA_CIM_DEVELOPMENT_PACKAGE})
endif()
