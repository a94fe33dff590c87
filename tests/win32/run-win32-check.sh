#!/usr/bin/env bash
# The host interface where it really lives: builds the module's plain shell part as a
# 32-bit Windows DLL and a 32-bit test host with the cross compiler, checks that the
# DLL exports both entry points under their plain names, and runs the host under wine.
# Exits 77 (skipped, with the reason) when the cross compiler or wine is missing.
set -euo pipefail

source_dir=$1
out=$2
prefix=$3

cxx=i686-w64-mingw32-g++
objdump=i686-w64-mingw32-objdump
missing=()
command -v "$cxx" >/dev/null || missing+=(g++-mingw-w64-i686)
command -v "$objdump" >/dev/null || missing+=(binutils-mingw-w64-i686)
command -v wine >/dev/null || missing+=(wine wine32:i386)
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the 32-bit Windows check needs ${missing[*]} (./run setup installs them as root)"
  exit 77
fi

mkdir -p "$out" "$prefix"
flags=(-std=c++20 -O2 -Wall -Wextra -Werror -static -static-libgcc -static-libstdc++
       -I"$source_dir/src" -I"$source_dir/tests/win32")

# --kill-at: the host looks the exports up by their plain names, without the @8 of
# the standard calling convention.
"$cxx" "${flags[@]}" -shared -Wl,--kill-at -o "$out/D_QMX7_ZevivivAravezuza.dll" \
  "$source_dir/src/shell/HostRecord.cpp" "$source_dir/tests/win32/RecordingModule.cpp"
"$cxx" "${flags[@]}" -o "$out/win32-host.exe" "$source_dir/tests/win32/Win32TestHost.cpp"

# The export table's names, exactly: a decorated name fails here.
exports=$("$objdump" -p "$out/D_QMX7_ZevivivAravezuza.dll" |
          awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0} on {print $NF}')
echo "exports: $(echo $exports)"
for name in Fun_OpenBarPerfCommission Fun_OpenBarCommissionPerfDetail; do
  if ! grep -qx "$name" <<<"$exports"; then
    echo "FAILED: the DLL does not export $name under its plain name"
    exit 1
  fi
done

cd "$out"
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine ./win32-host.exe
