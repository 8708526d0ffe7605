#!/bin/sh
# Every tracked C++ file of the repository in the project's clang-format style (.clang-format).
# Prints each place that differs and exits 1 when there is one.
# Usage: check_format.sh SOURCE_DIR
cd "${1:-.}" || exit 2
format=clang-format-14
if ! command -v "$format" >/dev/null; then
  echo "$format is not installed (make deps installs it)" >&2
  exit 2
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$(pwd) is not a git checkout: the tracked files cannot be listed" >&2
  exit 2
fi
# Files deleted in the working tree but not yet in the index are left out.
git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh |
  xargs -0 -r "$format" --dry-run --Werror || exit 1
