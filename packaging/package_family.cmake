# Read by cpack once for each generator. The install rules take the library
# directory from SAMBA_CIM_PACKAGE_LIBDIR (see the top-level CMakeLists.txt):
# lib64 for the RPM, the multiarch directory for the DEB.
if(CPACK_GENERATOR STREQUAL "RPM")
  set(ENV{SAMBA_CIM_PACKAGE_LIBDIR} "${CPACK_SAMBA_CIM_RPM_LIBDIR}")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{SAMBA_CIM_PACKAGE_LIBDIR} "${CPACK_SAMBA_CIM_DEB_LIBDIR}")
else()
  unset(ENV{SAMBA_CIM_PACKAGE_LIBDIR})
endif()
