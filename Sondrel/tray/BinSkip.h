#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

// An item left where it is by a move to the Bin, and why.
struct BinSkip {
    // The order is part of the hash: it stays as it is.
    enum class Reason : uint8_t {
        cloudOnly,         // its data is only in the cloud, or its residency or contents are unknown
        holdsCloudOnly,    // a folder that holds such items, or that cannot be fully looked into
        needsRescan,       // a folder the current scan does not know
        couldntLookInside, // the scan could not list the folder completely
        protectedFolder,   // a folder that is never moved, or the top of a drive
        gone,              // nothing is at the path any more
        changed,           // something else is at the path now
        failed,            // the Bin refused; `failure` says why
        holdsProtected,    // a folder that holds one that is never moved; `held` says which
        holdsDrive,        // a folder that holds a mounted drive
    };

    // What a folder left out as holdsProtected holds.
    enum class Held : uint8_t { home, userFolder, bin, appFolder, accountHome, system };

    std::string name; // the item's name as exact bytes
    Reason reason = Reason::gone;
    QString failure;  // for `failed` only: the reason the Bin gave
    Held held = Held::home;
    std::string heldName = {}; // for holdsProtected of a user folder: that folder's name as exact bytes
    bool isFile = false;       // for protectedFolder: the item is not a folder, and is called a file

    // A protected item, called a file or a folder as it is one.
    static BinSkip refused(std::string name, bool isFolder) {
        BinSkip skip{std::move(name), Reason::protectedFolder, {}};
        skip.isFile = !isFolder;
        return skip;
    }

    static BinSkip failedWith(std::string name, QString failure) { return {std::move(name), Reason::failed, std::move(failure)}; }
    static BinSkip holding(std::string name, Held held, std::string heldName = {}) {
        return {std::move(name), Reason::holdsProtected, {}, held, std::move(heldName)};
    }

    // The name, shown through displayText, followed by the reason's sentence.
    QString text(const PlatformWording& wording = PlatformWording::linux()) const;

    bool operator==(const BinSkip& other) const {
        return name == other.name && reason == other.reason && (reason != Reason::failed || failure == other.failure) &&
               (reason != Reason::holdsProtected || (held == other.held && heldName == other.heldName)) &&
               (reason != Reason::protectedFolder || isFile == other.isFile);
    }
};

} // namespace Sondrel

template <>
struct std::hash<Sondrel::BinSkip::Reason> {
    size_t operator()(Sondrel::BinSkip::Reason reason) const noexcept { return static_cast<size_t>(reason); }
};
