#!/bin/sh
# scratch_removed.sh FUZZ_REPLAY : a fuzz target ended by a signal in the
# middle of an input (SIGKILL, or SIGABRT as a failed check ends it) leaves
# no scratch directory ($TMPDIR/kelvo_fuzz_*). The input is a FIFO that no
# one writes, so the target waits on it with its scratch directory made.
replay=${1:?fuzz replay target}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/in.cbl"
mkdir "$work/tmp"
ulimit -c 0
# Polls for up to ten seconds until the test holds.
within() {
  i=0
  while ! eval "$1"; do
    i=$((i + 1))
    [ $i -gt 100 ] && return 1
    sleep 0.1
  done
}
for sig in KILL ABRT; do
  TMPDIR="$work/tmp" "$replay" "$work/in.cbl" >/dev/null 2>&1 &
  pid=$!
  if ! within '[ -n "$(ls "$work/tmp")" ]'; then
    echo "SIG$sig: no scratch directory appeared"; kill -KILL $pid; exit 1
  fi
  kill -$sig $pid
  wait $pid
  if ! within '[ -z "$(ls "$work/tmp")" ]'; then
    echo "SIG$sig: the scratch directory stays: $(ls "$work/tmp")"; exit 1
  fi
done
echo "no scratch directory left"
