// The CMPI provider class library, as the frame and the providers use it.
#pragma once

#include "cmpi++/Cmpi.h"
