// Enumerating shares into a CMPI result.
//
// The util functions return one item per share (every section other than the
// one named exactly "global", in file order) and never close the result
// stream: the operation that calls them calls returnDone once afterwards.
#pragma once

#include <string>

#include "framework/cmpi_classes.h"

// User data of CIMSambaShareHandler; lives on the caller's stack.
struct ShareInstanceContext {
  const char* className;  // class name of the instances to build
  const char* nameSpace;  // namespace of the instances to build
  CmpiResult* result;     // where the instances go
};

// User data of InstanceNamesHandler; lives on the caller's stack.
struct ShareNameContext {
  const char* className;  // class name of the object paths to build
  std::string nameSpace;  // namespace of the object paths
  CmpiResult* result;     // where the object paths go
};

// A ShareNameCallback: returns the path (namespace, class, key InstanceID) of
// the share into the ShareNameContext's result. Returns 0.
int InstanceNamesHandler(const char* shareName, void* context);

// A ShareNameCallback: returns the instance of the share, built by
// MakeSambaFileShareInstance, into the ShareInstanceContext's result. Returns 0.
int CIMSambaShareHandler(const char* shareName, void* context);

// Returns the instance of every share, of the class and namespace of `path`.
// Reads the configuration file once, whatever the number of shares.
void utilEnumInstancesResponse(CmpiResult& result, const CmpiObjectPath& path);

// Returns the object path of every share, of the given class and namespace.
void utilEnumInstanceNamesResponse(const char* className, const std::string& nameSpace,
                                   CmpiResult& result);

// The same as utilEnumInstanceNamesResponse, the namespace given as characters.
void utilLocalAssociatorNamesResponse(const char* className, CmpiResult& result,
                                      const char* nameSpace);
