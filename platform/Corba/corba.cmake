# The CORBA server's interface: the stubs and skeleton of ZubCommunication,
# generated from the IDL into the build tree at build time and compiled into
# the core, which links the ORB.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZUB_OMNIORB REQUIRED IMPORTED_TARGET omniORB4 omniDynamic4 omnithread4)
find_program(ZUB_OMNIIDL omniidl REQUIRED)

set(ZUB_CORBA_IDL ${CMAKE_SOURCE_DIR}/platform/Corba/ZubCommunication.idl)
set(ZUB_CORBA_OUT ${CMAKE_BINARY_DIR}/platform/Corba/generated)
file(MAKE_DIRECTORY ${ZUB_CORBA_OUT})
set(zub_corba_sources ${ZUB_CORBA_OUT}/ZubCommunication.hh ${ZUB_CORBA_OUT}/ZubCommunicationSK.cc)
add_custom_command(
  OUTPUT ${zub_corba_sources}
  COMMAND ${ZUB_OMNIIDL} -bcxx -C${ZUB_CORBA_OUT} ${ZUB_CORBA_IDL}
  DEPENDS ${ZUB_CORBA_IDL}
  COMMENT "Generating the ZubCommunication stubs and skeleton"
  VERBATIM)
set_source_files_properties(${zub_corba_sources} PROPERTIES GENERATED TRUE)
# Generated code is not ours to keep warning-free.
set_source_files_properties(${ZUB_CORBA_OUT}/ZubCommunicationSK.cc PROPERTIES COMPILE_OPTIONS "-w")

list(APPEND ZUB_GENERATED_SOURCES ${zub_corba_sources})
list(APPEND ZUB_GENERATED_INCLUDES ${ZUB_CORBA_OUT})
list(APPEND ZUB_EXTRA_LIBS PkgConfig::ZUB_OMNIORB)
