// Reading an object path: its texts and its keys, as standard types.
#pragma once

#include <optional>
#include <string>

#include "framework/cmpi_classes.h"

// The characters of a CIM string, "" when it holds none.
std::string TextOf(const CmpiString& text);

// The namespace of `path`, "" when it has none.
inline std::string NameSpaceOf(const CmpiObjectPath& path) { return TextOf(path.getNameSpace()); }

// The class name of `path`, "" when it has none.
inline std::string ClassNameOf(const CmpiObjectPath& path) { return TextOf(path.getClassName()); }

// The text of the string key `name` of `path`; nullopt when the key is
// missing, null or of another type.
std::optional<std::string> StringKeyOf(const CmpiObjectPath& path, const char* name);

// The reference key `name` of `path`; nullopt when the key is missing, null
// or of another type.
std::optional<CmpiObjectPath> ReferenceKeyOf(const CmpiObjectPath& path, const char* name);
