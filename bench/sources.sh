#!/usr/bin/env bash
# Prints "FOLDER HASH" for each folder the benchmark's figures depend on: the
# library's source folders and the benchmark itself. A folder's hash is of its
# files' names and contents, so it is the same in any clean checkout of the
# same tree, with or without git.
#   bash bench/sources.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

for folder in runtime frame thread values structs memory callbacks bench; do
    hash=$(find "$folder" -type f ! -name '*.pyc' -print0 | LC_ALL=C sort -z |
        xargs -0 sha256sum | sha256sum | cut -c1-16)
    echo "$folder $hash"
done
