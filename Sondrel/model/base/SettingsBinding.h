#pragma once

#include <functional>

#include "Sondrel/model/base/AppSettings.h"

namespace Sondrel {

// Read and write access to the application's settings for a view that edits them: read the record,
// change a field, write it back. A write that changes the settings is saved by the model behind it.
// Reads made inside observation tracking follow that model, so a view sees changes made elsewhere.
struct SettingsBinding {
    std::function<AppSettings()> read;
    std::function<void(const AppSettings&)> write;

    // Reads, applies `change` and writes the record back.
    void change(const std::function<void(AppSettings&)>& change) const {
        AppSettings settings = read();
        change(settings);
        write(settings);
    }
};

} // namespace Sondrel
