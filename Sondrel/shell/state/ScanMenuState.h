#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/shell/state/EnvironmentAction.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/store/SavedScanSummary.h"

namespace Sondrel {

// What the scan menu shows: the scan on screen, the saved scans to switch to, the drives that have
// no saved scan yet, and what picking each does.
struct ScanMenuState {
    struct Choice {
        Tarnwick::ScanRoot root;
        QString title;
        bool isCurrent = false;

        bool operator==(const Choice&) const = default;
    };
    struct Drive {
        // The volume's id (its UUID, else its mount path).
        QString id;
        QString name;

        bool operator==(const Drive&) const = default;
    };
    // What the state is made from.
    struct Inputs {
        std::optional<Tarnwick::ScanRoot> activeRoot;
        // Newest first.
        std::vector<Tarnwick::SavedScanSummary> savedScans;
        std::vector<Tarnwick::VolumeInfo> volumes;
        bool hasScanner = false;
        bool scanning = false;
        std::function<QString(const Tarnwick::ScanRoot&)> displayName;
    };

    // The button's text: fullTitle, shortened when long.
    QString title;
    QString fullTitle;
    std::vector<Choice> choices;
    std::vector<Drive> drives;
    // A scan or a folder rescan runs.
    bool busy = false;
    // There is a scan coordinator.
    bool canScan = false;
    EnvironmentAction1<Tarnwick::ScanRoot> onPick;
    EnvironmentAction onScanFolder;
    EnvironmentAction1<QString> onDrive;

    // The title and the actions take no part.
    bool operator==(const ScanMenuState& other) const {
        return fullTitle == other.fullTitle && choices == other.choices && drives == other.drives &&
               busy == other.busy && canScan == other.canScan;
    }

    // Nothing without an active root. The actions are left empty for the caller.
    static std::optional<ScanMenuState> make(const Inputs& inputs);
    // Whole below 25 user-perceived characters; else the first 11, "…" and the last 12.
    static QString shortTitle(const QString& full);
};

} // namespace Sondrel
