#!/usr/bin/env bash
# scripts/check-rooms: the repository passes, and an include of app/ added to imaging/ fails,
# naming the file and line.
set -euo pipefail
source_dir=$1
check="$source_dir/scripts/check-rooms"

"$check" "$source_dir" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$source_dir/architecture.txt" "$scratch/"
mkdir -p "$scratch/imaging" "$scratch/app"
printf '#include "imaging/photo.h"\n#include "app/calendar_window.h"\n' >"$scratch/imaging/photo_view.cpp"
if output=$("$check" "$scratch" 2>&1); then
  echo "an include of app/ in imaging/ passed the check" >&2
  exit 1
fi
grep -q '^imaging/photo_view.cpp:2: room imaging may not use app' <<<"$output" || {
  echo "the failure did not name the file and line: $output" >&2
  exit 1
}
echo "check-rooms: passes here, fails on imaging -> app"
