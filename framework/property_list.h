// The property list of a request: which properties of an instance the client
// asked to see.
#pragma once

#include "framework/cmpi_classes.h"

// `instance` narrowed to the properties that `properties` names (a list ended
// by nullptr; names compare without regard to letter case). The keys of the
// instance's path stay whether listed or not. A nullptr list asks for every
// property and returns `instance` itself.
CmpiInstance NarrowToPropertyList(const CmpiInstance& instance, const char** properties);
