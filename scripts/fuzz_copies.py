#!/usr/bin/env python3
"""Lists the files of a fuzz corpus that copy files of another folder.

A kept corpus is to hold inputs the fuzzer made. Grown from seeds that other
people's programs wrote, it can still hold one of those files whole or
nearly (a seed changed in a byte or two), or a long stretch of one. A corpus
file is listed when it holds most of one of the other files, or when most of
it, and more than a few lines' worth, is found in them.

    fuzz_copies.py CORPUS_DIR OTHER_DIR
"""

import os
import sys

# Runs of bytes are compared in windows of this size: the other files in
# windows side by side, the corpus files in windows at every offset, so a
# common run of twice this length or more always shares a whole window.
WINDOW = 32
# A corpus file shorter than this copies too little to be anyone's work:
# a header line or two that every such file begins with.
LEAST_COPIED = 256


def files_in(folder):
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(root, name)
            if os.path.isfile(path) and not name.endswith(".md"):
                yield path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(corpus_dir, other_dir):
    others = []  # (path, its windows side by side)
    every = {}  # window -> indices of the other files holding it
    for path in files_in(other_dir):
        data = read(path)
        windows = {data[i:i + WINDOW] for i in range(0, len(data) - WINDOW + 1, WINDOW)}
        for w in windows:
            every.setdefault(w, []).append(len(others))
        others.append((path, len(windows)))

    listed = 0
    for path in files_in(corpus_dir):
        data = read(path)
        copied = bytearray(len(data))
        held = {}  # other file -> how many of its windows this file holds
        seen = set()
        for i in range(len(data) - WINDOW + 1):
            w = data[i:i + WINDOW]
            owners = every.get(w)
            if not owners:
                continue
            copied[i:i + WINDOW] = b"\1" * WINDOW
            if w not in seen:
                seen.add(w)
                for k in owners:
                    held[k] = held.get(k, 0) + 1
        run = sum(copied)
        whole = [others[k][0] for k, n in held.items() if 2 * n >= others[k][1] > 0]
        if whole or (run >= LEAST_COPIED and 2 * run >= len(data)):
            source = whole[0] if whole else "the other files"
            print(f"{path}\t{run} of {len(data)} bytes from {source}")
            listed += 1
    return listed


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
