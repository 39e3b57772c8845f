// The CMPI host: the broker side of CMPI, so that provider libraries run in
// tests and in cmpicli without an object manager.
//
//   values.h    plain values: Value (typed, or a typed NULL), DateTime,
//               ObjectPath, Instance, ValueList (named values in order)
//   text.h      their text forms: paths "ns:Class.Key=\"v\"", MOF-like
//               values and instances, status code and type names
//   host.h      Host (the CMPIBroker and its objects), Context, Status,
//               Outcome, Host::Request and reading CMPI objects back
//   provider.h  Library (dlopen, factory entry points) and the MI handles
//               that drive every MI function
//
// A test in a few lines:
//
//   cmpihost::Host host;                                   // broker version 200
//   cmpihost::Library lib(host, LIBQUENDOR_PATH);          // before host goes
//   cmpihost::MethodMI mi = lib.methodMI("quendor");       // quendor_Create_MethodMI
//   cmpihost::Outcome out = mi.invokeMethod(
//       cmpihost::Context::Principal("root"),
//       cmpihost::ObjectPath("root/cimv2", "VLX_SambaFileExportService").key("Name", "Samba"),
//       "ReleaseExportedShare",
//       {{"TheShare", cmpihost::Value::Ref(
//            cmpihost::ObjectPath("root/cimv2", "VLX_SambaFileShare").key("InstanceID", "Samba:docs"))}});
//   EXPECT_EQ(out.status, cmpihost::Status{});             // CMPI_RC_OK, no message
//   EXPECT_EQ(out.returnValue(), cmpihost::Value::Uint32(0));
//   EXPECT_EQ(out.doneCount(), 1u);
//
// Failures: out.status.rc and out.status.message (std::nullopt when the
// status carried no message); a failed call that did not close its result
// has out.doneCount() == 0 and, usually, out.items empty.
#pragma once

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "cmpihost/text.h"
#include "cmpihost/values.h"
