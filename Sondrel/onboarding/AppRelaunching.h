#pragma once

namespace Sondrel {

// Starts a new instance of the application.
class AppRelaunching {
public:
    virtual ~AppRelaunching() = default;
    // Whether the new instance was started; why not is the platform's business.
    virtual bool relaunch() = 0;
};

} // namespace Sondrel
