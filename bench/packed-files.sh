#!/usr/bin/env bash
# Benchmark of packed files and joins, side by side on the same files (a few
# MB of mixed text and binaries, and one of 64 MB), in one run:
#   expanding: our expand against msexpand, libmspack and 7zz;
#   packing:   our pack against mscompress (time and packed size);
#   joining:   FileCat, four parts in its 8192-byte blocks, against cat.
# Prints the times and the ratios. Not a test: nothing here fails on a ratio.
# Builds what it runs in build/release. Takes a few minutes (msexpand and
# mscompress make a system call per byte).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in msexpand mscompress 7zz python3 cmp split; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

build=build/release
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target update-media mspack-expand filecat-join >/dev/null
update_media=$PWD/$build/tools/update-media/update-media
mspack_expand=$PWD/$build/tests/mspack-expand
filecat_join=$PWD/$build/bench/filecat-join

work=$(mktemp -d /tmp/zema-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The files: texts and binaries of this system, taken in a fixed order.
python3 - "$work" <<'EOF'
import os, sys
work = sys.argv[1]
def files(root, binary):
    found = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            if binary == name.endswith((".txt", "copyright", ".md", ".html", ".py", ".pl", ".h", ".conf")):
                continue
            found.append(path)
    return found
texts = files("/usr/share/doc", False) + files("/usr/share/perl5", False) + files("/usr/include", False)
binaries = files("/usr/bin", True) + files("/usr/lib/x86_64-linux-gnu", True)
def build(name, size):
    data = bytearray()
    t = b = 0
    while len(data) < size and (t < len(texts) or b < len(binaries)):
        for pool, index in ((texts, t), (binaries, b)):
            if index < len(pool):
                try:
                    with open(pool[index], "rb") as f:
                        data += f.read(1 << 20)
                except OSError:
                    pass
        t += 8  # text files are small: take them in bigger steps
        b += 1
    with open(os.path.join(work, name), "wb") as f:
        f.write(bytes(data[:size]))
build("mixed", 4 << 20)
build("big", 64 << 20)
EOF

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.1f", a / b }'; }

# best RUNS SETUP COMMAND...: the shortest of RUNS timed runs of COMMAND,
# each after SETUP (not timed).
best() {
  local runs=$1 setup=$2; shift 2
  local shortest="" start end took
  for ((i = 0; i < runs; i++)); do
    eval "$setup"
    start=$(now)
    "$@"
    end=$(now)
    took=$(elapsed "$start" "$end")
    if [ -z "$shortest" ] || awk -v a="$took" -v b="$shortest" 'BEGIN { exit !(a < b) }'; then
      shortest=$took
    fi
  done
  echo "$shortest"
}

same() { cmp -s "$1" "$2" || { echo "bench: $2 differs from $1" >&2; exit 1; }; }

summary=()
for name in mixed big; do
  file=$work/$name
  size=$(stat -c %s "$file")
  echo "== $name: $size bytes" >&2

  echo "   packing" >&2
  t_pack=$(best 3 "" "$update_media" pack "$file" "$work/$name.our_")
  mkdir -p "$work/ms"
  t_mscompress=$(best 1 "rm -f '$work/ms/$name' '$work/ms/${name}_'; cp '$file' '$work/ms/$name'" \
    bash -c "cd '$work/ms' && mscompress '$name' >/dev/null 2>&1")
  our_size=$(stat -c %s "$work/$name.our_")
  ms_size=$(stat -c %s "$work/ms/${name}_")

  echo "   expanding" >&2
  packed=$work/$name.our_
  t_expand=$(best 3 "" "$update_media" expand "$packed" "$work/out.our")
  same "$file" "$work/out.our"
  t_mspack=$(best 3 "" "$mspack_expand" "$packed" "$work/out.mspack")
  same "$file" "$work/out.mspack"
  t_7zz=$(best 3 "" bash -c "7zz e -tMsLZ -so '$packed' > '$work/out.7zz' 2>/dev/null")
  same "$file" "$work/out.7zz"
  t_msexpand=$(best 1 "" bash -c "msexpand < '$packed' > '$work/out.msexpand' 2>/dev/null")
  same "$file" "$work/out.msexpand"
  rm -f "$work"/out.*

  echo "   joining" >&2
  mkdir -p "$work/parts" "$work/joined"
  (cd "$work/parts" && split -n 4 -d "$file" part)
  t_cat=$(best 3 "" bash -c "cat '$work/parts/part00' '$work/parts/part01' '$work/parts/part02' '$work/parts/part03' > '$work/joined/cat'")
  same "$file" "$work/joined/cat"
  # The join deletes its parts: each run gets fresh copies (not timed).
  t_join=$(best 3 "rm -rf '$work/fresh'; cp -r '$work/parts' '$work/fresh'" \
    "$filecat_join" "$work/joined/filecat" "$work/fresh/part00" "$work/fresh/part01" "$work/fresh/part02" "$work/fresh/part03")
  same "$file" "$work/joined/filecat"
  rm -rf "$work/parts" "$work/fresh" "$work/joined" "$work/ms"

  summary+=("$(printf '%s (%d bytes)\n' "$name" "$size")")
  summary+=("$(printf '  expand  ours %8.3f s | msexpand %8.3f s (%sx ours) | libmspack %7.3f s (%sx) | 7zz %7.3f s (%sx)\n' \
    "$t_expand" "$t_msexpand" "$(ratio "$t_msexpand" "$t_expand")" "$t_mspack" "$(ratio "$t_mspack" "$t_expand")" \
    "$t_7zz" "$(ratio "$t_7zz" "$t_expand")")")
  summary+=("$(printf '  pack    ours %8.3f s | mscompress %8.3f s (%sx ours) | size ours %d, mscompress %d (ours/theirs %s)\n' \
    "$t_pack" "$t_mscompress" "$(ratio "$t_mscompress" "$t_pack")" "$our_size" "$ms_size" \
    "$(awk -v a="$our_size" -v b="$ms_size" 'BEGIN { printf "%.4f", a / b }')")")
  summary+=("$(printf '  join    FileCat %8.3f s | cat %8.3f s (FileCat/cat %s)\n' \
    "$t_join" "$t_cat" "$(ratio "$t_join" "$t_cat")")")
done

echo
echo "Times are the best of 3 runs (msexpand and mscompress: 1 run). Ratios above 1"
echo "mean that ours is faster, except FileCat/cat, the join's time over cat's."
printf '%s\n' "${summary[@]}"
echo "Targets: expand 50x msexpand and about libmspack's time (ratio >= 1); pack 20x"
echo "mscompress with ours/theirs <= 1; join within 2x cat (FileCat/cat <= 2)."
