#pragma once

#include "base/result.h"

// The unpack layer speaks in the core's result type.
namespace tessarine::unpack {

using convert::Done;
using convert::Error;
using convert::ErrorCode;
using convert::Result;

} // namespace tessarine::unpack
