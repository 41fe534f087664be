/*
 * Splits a dev_t into major and minor for the two-argument overload to pack.
 */
#include "Tarnwick/platform/DeviceNumber.h"

#include <sys/sysmacros.h>

namespace Tarnwick {

int32_t encodedDevice(dev_t device) { return encodedDevice(major(device), minor(device)); }

} // namespace Tarnwick
