# shellcheck shell=bash
# Sourced by the scripts: the build tree they use, $CSX_BUILD when set
# (relative to the checkout or absolute), else build/. Made absolute, since
# Wine wants its prefix so.
# shellcheck disable=SC2034 # read by the scripts that source this
build=$(realpath -m "${CSX_BUILD:-build}")
