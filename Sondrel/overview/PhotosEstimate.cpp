/*
 * Condenses a Photos library estimate into its known bytes and a line such as "12 items, 3 items,
 * size unknown", with both texts taken from PhotosScreenModel.
 */
#include "Sondrel/overview/PhotosEstimate.h"

#include "Ellesmoor/photos/PhotosLibraryEstimate.h"
#include "Sondrel/overview/PhotosScreenModel.h"

namespace Sondrel {

PhotosEstimate PhotosEstimate::from(const Ellesmoor::PhotosLibraryEstimate& estimate, bool binary) {
    const PhotosScreenModel model{estimate, binary};
    QString detail = model.itemCountText();
    if (const std::optional<QString> unknown = model.unknownSizeText())
        detail += QLatin1String(", ") + *unknown;
    return {estimate.knownBytes, detail};
}

} // namespace Sondrel
