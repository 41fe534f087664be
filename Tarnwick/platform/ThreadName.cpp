/*
 * Names the calling thread, cutting first because pthread_setname_np refuses a longer name
 * outright with ERANGE.
 */
#include "Tarnwick/platform/ThreadName.h"

#include <pthread.h>

#include <string>

namespace Tarnwick {

void nameCurrentThread(std::string_view name) {
    constexpr size_t kernelLimit = 15;
    const std::string cut(name.substr(0, kernelLimit));
    pthread_setname_np(pthread_self(), cut.c_str());
}

} // namespace Tarnwick
