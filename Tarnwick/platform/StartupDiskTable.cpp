/*
 * Each layout is a function-local static, built on the first call and then handed out by reference
 * for the life of the process; the language makes that first construction safe across threads.
 */
#include "Tarnwick/platform/StartupDiskTable.h"

namespace Tarnwick {

const StartupDiskTable& StartupDiskTable::linuxTable() {
    static const StartupDiskTable table{
        {"/", "/boot", "/boot/efi", "/etc", "/home", "/opt", "/root", "/srv", "/usr", "/usr/local", "/var"},
        true,
        {"/proc", "/sys", "/dev", "/run", "/mnt", "/media", "/net", "/.snapshots"},
    };
    return table;
}

const StartupDiskTable& StartupDiskTable::splitVolumeTable() {
    static const StartupDiskTable table{
        {"/", "/System/Volumes/Data"},
        false,
        {"/System/Volumes", "/dev", "/net", "/home", "/Volumes"},
    };
    return table;
}

} // namespace Tarnwick
