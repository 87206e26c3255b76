#!/usr/bin/env bash
# scripts/check-layers on small made-up trees: a clean one passes, and each kind of fault fails it
# with a line naming the file and the folders.
set -u
check=${1:?path to scripts/check-layers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME: a tree with two game folders, low below high, the platform and the app.
tree() {
  local t=$work/$1
  mkdir -p "$t/src/platform/core" "$t/src/low" "$t/src/high" "$t/src/app"
  printf '# lowest first\nlow\nhigh\n' >"$t/src/game_layers.txt"
  printf '#include <vector>\n#include "platform/core/engine.h"\n' >"$t/src/low/low.h"
  printf '#include "low/low.h"\n#include "high/high.h"\n' >"$t/src/high/high.cpp"
  printf '#include "high/high.h"\n#include "low/low.h"\n' >"$t/src/app/main.cpp"
  echo "$t"
}

# expect NAME STATUS PATTERN: the check exits with STATUS and prints PATTERN.
expect() {
  local out status
  out=$("$check" "$work/$1" 2>&1)
  status=$?
  if [ "$status" != "$2" ] || ! grep -qE -- "$3" <<<"$out"; then
    echo "FAIL $1: wanted exit $2 and /$3/, got exit $status:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

tree clean >/dev/null
expect clean 0 'every include'

t=$(tree upward)
printf '#include "high/high.h"\n' >>"$t/src/low/low.h"
expect upward 1 'src/low/low.h:3: low includes high/, which is not below it'

t=$(tree loop)
printf '#include "high/high.h"\n' >"$t/src/low/low.cpp"
expect loop 1 'in a loop: .*(high|low)'

t=$(tree unlisted)
mkdir -p "$t/src/extra"
printf '#include "extra/thing.h"\n' >>"$t/src/high/high.cpp"
expect unlisted 1 'src/extra is not in src/game_layers.txt'
expect unlisted 1 'high includes extra/, which is not in src/game_layers.txt'

t=$(tree platform)
printf '#include "low/low.h"\n' >"$t/src/platform/core/engine.h"
expect platform 1 'the platform includes the game folder low/'

exit $((failures > 0))
