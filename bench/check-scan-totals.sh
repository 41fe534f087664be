#!/usr/bin/env bash
# Builds a tree of awkward items (hard links, sparse files, FIFOs, sockets, dangling and looping
# links, names that are not UTF-8, very deep and very long paths) and checks that velorin-scan's
# totals equal an independent count: each file once, folders 0 bytes, links not followed.
#
#   bench/check-scan-totals.sh [path/to/velorin-scan]
set -euo pipefail
scanner="${1:-build/bin/velorin-scan}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/tree" <<'PY'
import os, socket, sys
root = sys.argv[1].encode()
os.mkdir(root)
def path(*parts): return os.path.join(root, *parts)
os.makedirs(path(b"links", b"a")); os.makedirs(path(b"links", b"b"))
with open(path(b"links", b"a", b"original"), "wb") as f: f.write(b"x" * 10000)
os.link(path(b"links", b"a", b"original"), path(b"links", b"b", b"second"))
os.link(path(b"links", b"a", b"original"), path(b"links", b"third"))
with open(path(b"sparse"), "wb") as f:
    f.truncate(1 << 30); f.seek(1 << 20); f.write(b"data")
os.mkfifo(path(b"fifo"))
s = socket.socket(socket.AF_UNIX); s.bind(path(b"socket")); s.close()
os.symlink(b"nowhere/at/all", path(b"dangling"))
os.symlink(b"loop2", path(b"loop1")); os.symlink(b"loop1", path(b"loop2"))
os.symlink(b"links", path(b"to-folder"))
os.mkdir(path(b"bad-\xff\xfe-name")); open(path(b"bad-\xff\xfe-name", b"caf\xe9.txt"), "wb").write(b"abc")
open(path(b"empty"), "wb").close()
os.mkdir(path(b"empty-folder"))
# Deep: 400 levels, and long names that take the path far past PATH_MAX.
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for depth in range(400):
    name = (b"d%03d-" % depth) + b"n" * (20 if depth < 300 else 240)
    os.mkdir(name, dir_fd=fd)
    inner = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd); fd = inner
    if depth % 50 == 0:
        f = os.open(b"file", os.O_WRONLY | os.O_CREAT, dir_fd=fd); os.write(f, b"y" * depth); os.close(f)
os.close(fd)
PY

expected="$(python3 - "$work/tree" <<'PY'
import os, stat, sys
root = sys.argv[1].encode()
top = os.lstat(root)
items, folders, logical, allocated = 1, 1, 0, 0
seen = set()
for folder, dirs, files, fd in os.fwalk(root, follow_symlinks=False):
    for name in dirs + files:
        st = os.stat(name, dir_fd=fd, follow_symlinks=False)
        items += 1
        if stat.S_ISDIR(st.st_mode):
            folders += 1
            continue
        if st.st_nlink > 1:
            if (st.st_dev, st.st_ino) in seen: continue
            seen.add((st.st_dev, st.st_ino))
        logical += st.st_size
        allocated += st.st_blocks * 512
print(f"items={items} folders={folders} logical={logical} allocated={allocated}")
PY
)"
line="$("$scanner" "$work/tree" | tail -n 1)"
actual="$(echo "$line" | grep -o 'items=[0-9]* folders=[0-9]* logical=[0-9]* allocated=[0-9]*')"
echo "independent: $expected"
echo "velorin:     $actual"
echo "$line"
if [[ "$expected" == "$actual" ]] && [[ "$line" == *"issues=0 complete=yes"* ]]; then
  echo "totals match"
else
  echo "totals differ" >&2
  exit 1
fi
