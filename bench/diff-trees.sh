#!/usr/bin/env bash
# Benchmark of update-media diff against diff -rq, side by side in one run,
# on the same two releases: an installed one (old) and a new one (new), each
# FILES files of BYTES bytes in all (default 20,000 files and 2 GB), in
# folders of about 100 files, sizes varied from 0 to a few MB; most files the
# same, 300 changed (half of them the same size, differing near their end),
# 150 added, 100 removed. The trees are made twice, at a quarter of the size
# first and then whole, to show that diff's memory stays flat as they grow.
# Prints wall time and maximum resident set size (/usr/bin/time -v) of both
# tools, each run twice in turn. Not a test: nothing here fails on a figure.
#
#   bench/diff-trees.sh [FILES [BYTES]]
#
# The trees are written just before the runs, so both tools read them from
# the page cache; COLD=1 drops the cache before every run (root alone). The
# trees need about 2.2 times BYTES of disk at a time; they go into a folder
# under TMPDIR (default /tmp), removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

files=${1:-20000}
bytes=${2:-2000000000}
for tool in python3 diff /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done

build=build/release
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target update-media >/dev/null
update_media=$PWD/$build/tools/update-media/update-media

work=$(mktemp -d "${TMPDIR:-/tmp}/zema-diff-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
need_kb=$((bytes / 1024 * 22 / 10))
if [ "$free_kb" -lt "$need_kb" ]; then
  echo "bench: $work has $((free_kb / 1024)) MB free, the trees need $((need_kb / 1024)) MB: give fewer BYTES" >&2
  exit 1
fi

# make_trees FILES BYTES: old/ and new/ in $work, the same every time.
make_trees() {
  rm -rf "$work/old" "$work/new"
  python3 - "$work" "$1" "$2" <<'EOF'
import os, random, sys
work, files, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(17)
pool = os.urandom(8 << 20)
# Sizes spread over four orders of magnitude, scaled to the total.
weights = [rng.lognormvariate(0, 1.6) for _ in range(files)]
scale = total / sum(weights)
sizes = [int(w * scale) for w in weights]
def data(size, seed):
    out = bytearray()
    start = (seed * 7919) % len(pool)
    while len(out) < size:
        piece = pool[start:start + size - len(out)]
        out += piece
        start = 0
    return bytes(out)
def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
names = ["d%03d/s%d/f%05d.dat" % (i // 100, i // 50 % 2, i) for i in range(files)]
changed = set(rng.sample(range(files), 300))
removed = set(rng.sample(sorted(set(range(files)) - changed), 100))
added = [names[i].replace(".dat", ".new") for i in rng.sample(range(files), 150)]
for i, name in enumerate(names):
    content = data(sizes[i], i)
    write(os.path.join(work, "old", name), content)
    if i in removed:
        continue
    if i in changed:
        if i % 2 and content:
            content = content[:-1] + bytes([content[-1] ^ 1])  # same size, the last byte differs
        else:
            content = content + b"more"
    write(os.path.join(work, "new", name), content)
for j, name in enumerate(added):
    write(os.path.join(work, "new", name), data(4096 + j, j + files))
# The new release is newer.
for folder, _, names_ in os.walk(os.path.join(work, "new")):
    for n in names_:
        os.utime(os.path.join(folder, n), (1600000000, 1600000000))
for folder, _, names_ in os.walk(os.path.join(work, "old")):
    for n in names_:
        os.utime(os.path.join(folder, n), (1500000000, 1500000000))
EOF
}

# measure NAME COMMAND...: "seconds max-RSS-KB" of one run.
measure() {
  local report=$work/time.txt
  if [ "${COLD:-0}" = 1 ]; then sync; echo 3 > /proc/sys/vm/drop_caches; fi
  /usr/bin/time -v -o "$report" "$@" >"$work/out.txt" 2>"$work/err.txt" || true
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$report")
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  echo "$wall $rss"
}

results=()
for scale in 4 1; do
  n=$((files / scale))
  b=$((bytes / scale))
  echo "== making two trees of $n files, $b bytes each" >&2
  make_trees "$n" "$b"
  real_bytes=$(du -sb "$work/new" | cut -f1)
  for round in 1 2; do
    read -r t_ours m_ours < <(measure "$update_media" diff "$work/old" "$work/new" -o "$work/m.txt" --appname Bench --registry Bench)
    ours_lines=$(grep -c '^auto ' "$work/m.txt" || true)
    ours_warnings=$(grep -c 'warning:' "$work/err.txt" || true)
    read -r t_diff m_diff < <(measure diff -rq "$work/old" "$work/new")
    diff_lines=$(wc -l < "$work/out.txt")
    results+=("$(printf '%6d files %5d MB  run %d | update-media diff %7.2f s %7d KB (%d lines, %d warnings) | diff -rq %7.2f s %7d KB (%d lines)' \
      "$n" "$((real_bytes / 1000000))" "$round" "$t_ours" "$m_ours" "$ours_lines" "$ours_warnings" "$t_diff" "$m_diff" "$diff_lines")")
  done
done

echo
echo "Wall time and maximum resident set size; the cache was $([ "${COLD:-0}" = 1 ] && echo "dropped before each run" || echo "warm (the trees were just written)")."
echo "update-media diff writes a line for each changed or added file and warns of each removed one;"
echo "diff -rq prints a line for each of the three."
printf '%s\n' "${results[@]}"
