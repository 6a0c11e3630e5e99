#!/usr/bin/env bash
# Packed files checked against tools that nobody here wrote:
#   what our packer writes, msexpand, libmspack and 7zz expand byte for byte;
#   what mscompress writes (16 bytes and up), our expand reads byte for byte,
#   and ours is no larger.
# Usage: packed-files.sh UPDATE_MEDIA MSPACK_EXPAND
set -euo pipefail

update_media=$1
mspack_expand=${2:-}
failures=0

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "packed-files: $1 is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
}
need msexpand
need mscompress
need 7zz
need python3
if [ -z "$mspack_expand" ] || [ ! -x "$mspack_expand" ]; then
  echo "packed-files: the libmspack harness was not built (libmspack-dev is missing)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/zema-crosscheck-XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/ms"

# The inputs: empty, tiny, the window's edges, long runs, text, noise, mixed.
python3 - "$work/in" <<'EOF'
import os, random, sys
folder = sys.argv[1]
rng = random.Random(1234)
def noise(n): return bytes(rng.getrandbits(8) for _ in range(n))
def put(name, data):
    with open(os.path.join(folder, name), "wb") as f: f.write(data)
text = b"".join(b"%d: the quick brown fox jumps over the lazy dog\r\n" % (i % 613) for i in range(20000))
put("empty", b"")
put("one-byte", b"x")
put("one-blank", b" ")
put("two-bytes", b"ab")
put("fifteen", b"abcabcabcabcabc")
for n in (16, 17, 18, 19, 4079, 4080, 4081, 4095, 4096, 4097, 8192, 65535, 65536, 65537):
    put("noise-%d" % n, noise(n))
    put("text-%d" % n, text[:n])
put("run-zeros", bytes(200000))
put("run-a", b"a" * 100001)
put("run-blanks", b" " * 70000)
put("runs-every-length", b"".join(bytes([65 + n % 26]) * n for n in range(1, 300)))
put("repeats-far", (lambda b: b + b[:4096] + b[4079:4200])(noise(8200)))
put("text", text)
put("noise", noise(300000))
mixed = b""
while len(mixed) < 1500000:
    k = rng.randrange(4)
    if k == 0: mixed += noise(rng.randrange(1, 5000))
    elif k == 1: mixed += bytes([rng.getrandbits(8)]) * rng.randrange(1, 3000)
    elif k == 2: mixed += text[rng.randrange(100000):][:rng.randrange(1, 20000)]
    else: mixed += mixed[-rng.randrange(1, 5000):][:rng.randrange(1, 100)] if mixed else b"m"
put("mixed", mixed)
EOF
cp "$update_media" "$work/in/update-media-binary"

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

checked=0
for file in "$work"/in/*; do
  name=$(basename "$file")
  packed="$work/$name.our_"
  "$update_media" pack "$file" "$packed" || { fail "pack $name"; continue; }

  msexpand < "$packed" > "$work/out.msexpand" 2>/dev/null || fail "msexpand failed on our $name"
  cmp -s "$file" "$work/out.msexpand" || fail "msexpand reads our $name differently"

  "$mspack_expand" "$packed" "$work/out.mspack" || fail "libmspack failed on our $name"
  cmp -s "$file" "$work/out.mspack" || fail "libmspack reads our $name differently"

  7zz e -tMsLZ -so "$packed" > "$work/out.7zz" 2>"$work/7zz.err" || fail "7zz failed on our $name: $(cat "$work/7zz.err")"
  cmp -s "$file" "$work/out.7zz" || fail "7zz reads our $name differently"

  "$update_media" expand "$packed" "$work/out.our" 2>/dev/null || fail "our expand failed on our $name"
  cmp -s "$file" "$work/out.our" || fail "our expand reads our $name differently"

  size=$(stat -c %s "$file")
  if [ "$size" -ge 16 ]; then
    cp "$file" "$work/ms/$name"
    (cd "$work/ms" && mscompress "$name" >/dev/null 2>&1) || fail "mscompress failed on $name"
    "$update_media" expand "$work/ms/${name}_" "$work/out.fromms" || fail "our expand failed on mscompress's $name"
    cmp -s "$file" "$work/out.fromms" || fail "our expand reads mscompress's $name differently"
    ours=$(stat -c %s "$packed")
    theirs=$(stat -c %s "$work/ms/${name}_")
    printf '%-22s %9d bytes: ours %9d, mscompress %9d\n' "$name" "$size" "$ours" "$theirs"
    [ "$ours" -le "$theirs" ] || fail "our packed $name is larger than mscompress's"
  fi
  checked=$((checked + 1))
done

if [ "$failures" -ne 0 ]; then
  echo "packed-files: $failures failures" >&2
  exit 1
fi
echo "packed-files: $checked inputs agree with msexpand, libmspack, 7zz and mscompress"
