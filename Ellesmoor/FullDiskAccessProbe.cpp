#include "Ellesmoor/FullDiskAccessProbe.h"

namespace Ellesmoor {

FDAStatus FullDiskAccessProbe::check() const {
    if (!folders.grantExists) return FDAStatus::undetermined;
    bool refused = false;
    for (const std::string& name : folders.names) {
        // A guarded folder is never a link; one standing there is not followed.
        const Tarnwick::Listing listing = lister->list(homePath + folders.prefix + name, Tarnwick::FinalLink::refuse);
        if (listing) return FDAStatus::granted;
        refused = refused || listing.error().kind == Tarnwick::ListingError::Kind::permissionDenied;
    }
    return refused ? FDAStatus::notGranted : FDAStatus::undetermined;
}

} // namespace Ellesmoor
