#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "Tarnwick/cloud/CloudLocationFinder.h"

namespace Sondrel {

// The name of the cloud service that may hold a path's data, for the consent question: "iCloud Drive"
// inside a Mobile Documents folder, the provider part of a CloudStorage folder's name, the provider of
// one of the home folder's sync folders, else "the cloud".
QString cloudProviderName(std::string_view path, std::string_view home,
                          const Tarnwick::CloudLocationFinder::Folders& folders = Tarnwick::CloudLocationFinder::Folders::linuxDesktop());

} // namespace Sondrel
